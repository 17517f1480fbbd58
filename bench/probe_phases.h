// The phases of a start-up probe: with VELNO_PROBE_PHASES set, each Phase()
// prints how long the process has run when it is reached.
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <cstdio>

namespace velno::bench {

inline QElapsedTimer& PhaseClock()
{
    static QElapsedTimer clock;
    return clock;
}

// Called first thing in main().
inline void StartPhases() { PhaseClock().start(); }

inline void Phase(const char* name)
{
    if (qEnvironmentVariableIsSet("VELNO_PROBE_PHASES"))
        std::fprintf(stderr, "%-22s %6.2f ms\n", name, static_cast<double>(PhaseClock().nsecsElapsed()) / 1e6);
}

}  // namespace velno::bench
