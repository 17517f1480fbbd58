// A source for a target that only holds precompiled headers, which CMake
// builds from a target's sources.
