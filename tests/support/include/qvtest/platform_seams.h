#pragma once

// Scoped replacements of the platform's clock, sleeping and debug output.
// Each one installs its seam for its lifetime and removes it on destruction
// (the platform then works normally again). Use one of each kind at a time.

#include "qv_windows.h"

#include <memory>
#include <string>
#include <vector>

namespace qvtest
{

/** Sleep returns at once and is recorded instead. */
class SleepRecorder
{
public:
    /** Installs the sleep seam. */
    SleepRecorder();
    /** Restores real sleeping. */
    ~SleepRecorder();
    SleepRecorder(const SleepRecorder&) = delete;
    SleepRecorder& operator=(const SleepRecorder&) = delete;

    /** The argument of every Sleep call, in order. */
    std::vector<DWORD> sleeps() const;

private:
    struct State;
    std::shared_ptr<State> state;
};

/** GetTickCount returns a value the test sets. */
class FakeTickCount
{
public:
    /** Installs the clock seam, starting at the given value. */
    explicit FakeTickCount(DWORD start = 0);
    /** Restores the real clock. */
    ~FakeTickCount();
    FakeTickCount(const FakeTickCount&) = delete;
    FakeTickCount& operator=(const FakeTickCount&) = delete;

    /** Sets what GetTickCount returns. */
    void set(DWORD milliseconds);
    /** Moves the clock forward (wrapping at 2^32 like the real one). */
    void advance(DWORD milliseconds);
    /** What GetTickCount returns now. */
    DWORD value() const;

private:
    struct State;
    std::shared_ptr<State> state;
};

/** Collects every OutputDebugStringW text (it still goes to standard error). */
class DebugOutputCapture
{
public:
    /** Installs the debug output hook. */
    DebugOutputCapture();
    /** Removes the hook. */
    ~DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    /** Each text written, as UTF-8 and exactly as written (a trailing "\n"
        stays), one entry per OutputDebugStringW call. */
    std::vector<std::string> lines() const;

    /** Forgets the texts collected so far. */
    void clear();

private:
    struct State;
    std::shared_ptr<State> state;
};

/** Makes a code page the system's ANSI code page (CP_ACP) for its lifetime,
    where the platform allows it: the Linux stand-in reads QV_ANSI_CODEPAGE,
    while on Windows the system's code page is fixed and only observed. A case
    that needs a code page skips itself when it is not in effect:

        qvtest::AnsiCodePage shiftJis(932);
        if (!shiftJis.inEffect())
            GTEST_SKIP() << shiftJis.skipReason();
*/
class AnsiCodePage
{
public:
    /** Asks for the code page (a Windows code page number such as 1252 or 932). */
    explicit AnsiCodePage(UINT codePage);
    /** Restores the code page in use before. */
    ~AnsiCodePage();
    AnsiCodePage(const AnsiCodePage&) = delete;
    AnsiCodePage& operator=(const AnsiCodePage&) = delete;

    /** Whether CP_ACP is now that code page. */
    bool inEffect() const;

    /** Why a case that needs the code page does not run here. */
    std::string skipReason() const;

private:
    UINT wanted;
    bool hadPrevious = false;
    std::string previous;
};

} // namespace qvtest
