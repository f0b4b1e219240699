// Fuzz target: the head unit's script reader (HostCommand::parseScript) over
// any text. A script that is read gives steps that read back the same, one by
// one and together; a script that is refused names the first bad line, and
// every line before it reads.

#include "fuzz_check.h"

#include "host_command.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using headunit::HostCommand;
using headunit::ScriptStep;

// Two step lists match when they have equal length and equal id, count and text at each position.
// The size test comes first because the loop indexes b by a's length.
bool sameSteps(const std::vector<ScriptStep>& a, const std::vector<ScriptStep>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].count != b[i].count || a[i].text != b[i].text)
            return false;
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/** The lines of a text as the reader takes them: split at each line break, a
    last line without one included. */
std::vector<std::string> linesOf(const std::string& text)
{
    // A final line break adds no empty line, while empty lines in between are kept: "a\n\nb\n"
    // gives "a", "" and "b". This keeps index plus one equal to the line number checked in
    // checkRefused.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

void checkStep(const ScriptStep& step)
{
    // An empty word would mean that the step carries a command no script line can spell.
    const headunit::CommandInfo& info = HostCommand::info(step.id);
    qvfuzz::require(*info.word != '\0', "a step is a script word's command");
    qvfuzz::require(step.count >= 1 && step.count <= HostCommand::maxCount &&
                        (info.takesCount || step.count == 1),
                    "a step's count is 1, or from 1 to the most for a command that takes one");
    // The emptiness test must stay first, since front() and back() are undefined on an empty
    // string.
    qvfuzz::require(!step.text.empty() && !isBlank(step.text.front()) &&
                        !isBlank(step.text.back()) && step.text.find('#') == std::string::npos &&
                        step.text.find('\n') == std::string::npos,
                    "a step's text is its line without comment and surrounding blanks");
    // The stored text must be a fixed point of parseLine: reading it gives the same id and count,
    // and the very same text again.
    ScriptStep again;
    std::string error;
    qvfuzz::require(HostCommand::parseLine(step.text, again, error) ==
                            HostCommand::LineKind::step &&
                        sameSteps({again}, {step}),
                    "a step's text reads back as the same step");
}

// Blank and comment-only lines may give no step, so the step count is bounded by the line count
// and not compared for equality.
void checkRead(const std::vector<std::string>& lines, const std::vector<ScriptStep>& steps)
{
    qvfuzz::require(steps.size() <= lines.size(), "a script has a step a line at most");
    std::string rewritten;
    for (const ScriptStep& step : steps)
    {
        checkStep(step);
        rewritten += step.text + "\n";
    }
    std::vector<ScriptStep> again;
    std::string error;
    qvfuzz::require(HostCommand::parseScript(rewritten, again, error) && sameSteps(again, steps),
                    "a script of the steps' texts reads as the same steps");
}

void checkRefused(const std::vector<std::string>& lines, const std::string& error)
{
    const std::string prefix = "line ";
    qvfuzz::require(error.compare(0, prefix.size(), prefix) == 0,
                    "a refusal starts with the line's number");
    std::size_t end = prefix.size();
    while (end < error.size() && error[end] >= '0' && error[end] <= '9')
        ++end;
    // At most nine digits pass, so the number fits even a 32-bit unsigned long and stoul below
    // cannot throw. At least one digit is required for the same reason.
    qvfuzz::require(end > prefix.size() && end < prefix.size() + 10 &&
                        error.compare(end, 2, ": ") == 0,
                    "a refusal reads \"line N: ...\"");
    const std::size_t number = std::stoul(error.substr(prefix.size(), end - prefix.size()));
    qvfuzz::require(number >= 1 && number <= lines.size(), "a refusal names a line of the script");
    ScriptStep step;
    std::string lineError;
    for (std::size_t i = 0; i + 1 < number; ++i)
        qvfuzz::require(HostCommand::parseLine(lines[i], step, lineError) !=
                            HostCommand::LineKind::error,
                        "every line before the one refused reads");
    // Skipping the two characters of ": " leaves the bare reason, which must equal what parseLine
    // says about that line by itself.
    qvfuzz::require(HostCommand::parseLine(lines[number - 1], step, lineError) ==
                            HostCommand::LineKind::error &&
                        error.substr(end + 2) == lineError && !lineError.empty(),
                    "the line refused is refused alone, with the same reason");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = linesOf(text);
    // The list starts with one leftover step. A reader that appended to its output instead of
    // replacing it would hand checkRead a step that no line gave.
    std::vector<ScriptStep> steps{ScriptStep{}};
    std::string error;
    if (HostCommand::parseScript(text, steps, error))
        checkRead(lines, steps);
    else
        checkRefused(lines, error);
    return 0;
}
