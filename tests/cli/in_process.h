// Running velnoctl's commands in-process, as the tests of both halves do.
#pragma once

#include "cli/velnoctl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace velno::testing {

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

// 9:05:07 on 5 March 2024 in UTC; the date line depends on TZ, so the tests
// never compare it.
inline constexpr const char* kSomeMoment = "1709629507";

inline cli::Environment FixedTime() { return cli::Environment{{"SOURCE_DATE_EPOCH", kSomeMoment}}; }

// Runs one command line with `input` on standard input. Standard error goes
// to `err` when given (the caller watches it), else into the result.
inline Ran RunInProcess(const std::vector<std::string>& args, const std::string& input = {},
                        const cli::Environment& environment = FixedTime(),
                        cli::ErrorStream errorStream = cli::ErrorStream::Plain, std::ostream* err = nullptr)
{
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream ownErr;
    Ran run;
    run.status = cli::RunVelnoctl(views, in, out, err != nullptr ? *err : ownErr, environment, errorStream);
    run.out = out.str();
    run.err = ownErr.str();
    return run;
}

// A failure says one line on standard error.
inline void ExpectOneLineError(const Ran& run)
{
    EXPECT_TRUE(run.err.starts_with("velnoctl: ")) << run.err;
    EXPECT_TRUE(run.err.ends_with('\n')) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace velno::testing
