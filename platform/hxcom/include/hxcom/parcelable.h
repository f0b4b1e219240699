#pragma once

/** Data that travels with a host service message. */
class __attribute__((visibility("default"))) Parcelable
{
public:
    virtual ~Parcelable();
};
