#pragma once

// Sets or clears one environment variable for a test and puts the old value
// back afterwards.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

class ScopedEnvironment
{
public:
    /** Sets name to value; a null value removes the variable. */
    ScopedEnvironment(std::string name, const char* value) : name(std::move(name))
    {
        if (const char* old = std::getenv(this->name.c_str()))
            previous = old;
        if (value != nullptr)
            setenv(this->name.c_str(), value, 1);
        else
            unsetenv(this->name.c_str());
    }

    ~ScopedEnvironment()
    {
        if (previous)
            setenv(name.c_str(), previous->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};
