// How fast a .dat text is read, on ordinary and hostile texts of 1, 2, 4 and
// 8 MiB. Reading must stay linear: 8 MiB well under a second, and 8x the
// text at most 10x the time. Also times writing a file and an image round
// trip, for scale.
//
// Build and run (Release with debug info):
//   cmake --preset default && cmake --build --preset default --target bench_parse_config
//   build/default/bench/bench_parse_config --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Compare the _median rows of one shape across sizes; the _BigO and _RMS
// rows fit time against length (a high RMS means the time is not linear).
#include "model/config_text.h"
#include "model/device_reports.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace velno;

constexpr std::string_view kEol = "\r\n";

// Fills `text` with `unit` up to `size` bytes less the tail, pads the gap
// with comment stars and ends with the tail.
std::string Fill(std::size_t size, const std::function<std::string(std::size_t)>& unit, std::string_view tail = {})
{
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0;; ++i) {
        const std::string next = unit(i);
        if (text.size() + next.size() + tail.size() > size)
            break;
        text += next;
    }
    text.append(size - text.size() - tail.size(), '*');
    text += tail;
    return text;
}

// <k l codes... >, cycling through every key and layer with macros of 1..12
// codes.
std::string KeyRecord(std::size_t i)
{
    const std::size_t k = i % KeyCount;
    const std::size_t layer = (i / KeyCount) % LayerCount;
    std::string record = "<" + std::to_string(k + 1) + " " + std::to_string(layer + 1) + " ";
    for (std::size_t c = 0; c <= i % 12; ++c)
        record += std::to_string(1 + (i * 7 + c * 13) % 106) + " ";
    record += ">";
    record += kEol;
    return record;
}

const std::string kSectionTails = std::string("<255 >\r\n")
    + "<0 1 1 55 65 0 0 0 0 0 0 0 0 52 0 0 0 0 0 0 0 0 0 >\r\n"
      "<1 1 0 55 65 0 0 0 0 0 0 0 0 52 0 0 0 0 0 0 0 0 0 >\r\n"
      "<2 0 0 0 0 0 0 0 0 0 0 0 0 52 0 0 0 0 0 0 0 0 0 >\r\n"
      "<255 >\r\n<1 1 1 0 >\r\n<255 >\r\n";

const std::string kMarkerTails = "END OF KEY FILE\r\n<0 1 1 55 65 0 0 >\r\nEND OF CARD FILE\r\n<1 1 0 0 >\r\n"
                                 "END OF KEY BORRD SET FILE\r\n";

bool AnyKeyCodes(const KeyboardConfig& c)
{
    for (const auto& key : c.keys) {
        for (int layer = 0; layer < LayerCount; ++layer) {
            if (key.layers[layer].count != 0)
                return true;
        }
    }
    return false;
}

bool NoKeys(const KeyboardConfig& c)
{
    for (const auto& key : c.keys) {
        if (key.layerSwitch != 0)
            return false;
    }
    return !AnyKeyCodes(c);
}

struct Shape {
    std::function<std::string(std::size_t size)> make;
    // What the reader must have made of the text, so that a reader which
    // gives up early cannot look fast.
    std::function<bool(const KeyboardConfig&)> expect;
};

// A key section grown to the size, every record usable, then the card and
// property sections.
const Shape kRecords{
    [](std::size_t size) { return Fill(size, KeyRecord, kSectionTails); },
    [](const KeyboardConfig& c) { return AnyKeyCodes(c) && c.keyProperty.repeat == 1 && c.tracks[2].enabled == 0; }};

// The same records with the sections ended by markers, which lie far past
// every record of the key section.
const Shape kMarkerForm{[](std::size_t size) { return Fill(size, KeyRecord, kMarkerTails); },
                        [](const KeyboardConfig& c) {
                            return AnyKeyCodes(c) && c.keyProperty.repeat == 1 && c.tracks[0].suffix.count == 0;
                        }};

// Comment lines full of near misses of the markers, a record on each, and
// no marker anywhere.
const Shape kMarkerFree{
    [](std::size_t size) {
        return Fill(size, [](std::size_t i) { return "* END OF KEY FIL E END OF CARD FIL " + KeyRecord(i); });
    },
    AnyKeyCodes};

// Only "<" and a ">" at the end: one record as long as the text.
const Shape kOpenFlood{[](std::size_t size) { return std::string(size - 1, '<') + ">"; }, NoKeys};

// "<" with no ">" anywhere: the rest of the text is dropped.
const Shape kUnclosedFlood{[](std::size_t size) { return std::string(size, '<'); }, NoKeys};

// ">" and a "<" at the end: one empty record per character.
const Shape kCloseFlood{[](std::size_t size) { return std::string(size - 1, '>') + "<"; }, NoKeys};

// Markers, each straight at the start of what remains (so never taken), each
// closed by ">", and a "<" at the end.
const Shape kMarkerCloseFlood{[](std::size_t size) {
                                  return Fill(
                                      size, [](std::size_t) { return std::string("END OF KEY FILE>"); }, "<");
                              },
                              NoKeys};

// kRecords of 300 fields: switch records (values past the 64th dropped) and
// code records too long to store (skipped).
const Shape kWideRecords{[](std::size_t size) {
                             return Fill(size, [](std::size_t i) {
                                 std::string record =
                                     "<" + std::to_string(1 + i % KeyCount) + " 1 " + (i % 2 == 0 ? "110 " : "");
                                 for (int f = 0; f < 300; ++f)
                                     record += "5 ";
                                 return record + ">\r\n";
                             });
                         },
                         [](const KeyboardConfig& c) { return c.keys[0].layerSwitch == 3 && !AnyKeyCodes(c); }};

void BM_ParseConfigText(benchmark::State& state, const Shape& shape)
{
    const std::string text = shape.make(static_cast<std::size_t>(state.range(0)));
    KeyboardConfig config;
    InitDefaults(config);
    for (auto _ : state) {
        ParseConfigText(config, text);
        benchmark::DoNotOptimize(config);
        benchmark::ClobberMemory();
    }
    if (!shape.expect(config))
        state.SkipWithError("the text was not read as generated");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}

#define VELNO_PARSE_BENCHMARK(name)                                                                                    \
    BENCHMARK_CAPTURE(BM_ParseConfigText, name, name)                                                                  \
        ->RangeMultiplier(2)                                                                                           \
        ->Range(1 << 20, 8 << 20)                                                                                      \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Complexity(benchmark::oN)

VELNO_PARSE_BENCHMARK(kRecords);
VELNO_PARSE_BENCHMARK(kMarkerForm);
VELNO_PARSE_BENCHMARK(kMarkerFree);
VELNO_PARSE_BENCHMARK(kOpenFlood);
VELNO_PARSE_BENCHMARK(kUnclosedFlood);
VELNO_PARSE_BENCHMARK(kCloseFlood);
VELNO_PARSE_BENCHMARK(kMarkerCloseFlood);
VELNO_PARSE_BENCHMARK(kWideRecords);

// Every key on every layer with a full macro, cards with ten codes each.
KeyboardConfig FullConfig()
{
    KeyboardConfig config;
    InitDefaults(config);
    std::vector<KeyCode> codes;
    for (int i = 0; i < SequenceCapacity; ++i)
        codes.push_back(i % 107);
    for (int k = 0; k < KeyCount; ++k) {
        for (int layer = 0; layer < LayerCount; ++layer)
            SetKeySequence(config, k, layer, codes);
    }
    for (CardTrack& track : config.tracks) {
        AssignCodes(track.prefix, std::span(codes).first(MaxCardCodes));
        AssignCodes(track.suffix, std::span(codes).first(MaxCardCodes));
    }
    return config;
}

void BM_BuildConfigText(benchmark::State& state)
{
    const KeyboardConfig config = FullConfig();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = BuildConfigText(config, "USER.dat", LocalTime{2024, 3, 5, 9, 5, 7});
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_BuildConfigText)->Unit(benchmark::kMicrosecond);

void BM_PackAndParseDeviceReports(benchmark::State& state)
{
    const KeyboardConfig config = FullConfig();
    KeyboardConfig received;
    InitDefaults(received);
    std::array<std::uint8_t, kImageSize> written{};
    std::array<std::uint8_t, kImageSize> echoed{};
    for (auto _ : state) {
        PackDeviceReports(config, written);
        ReadImageFromWriteImage(written, echoed);
        ParseDeviceReports(received, echoed);
        benchmark::DoNotOptimize(received);
        benchmark::ClobberMemory();
    }
    if (received.keys[KeyCount - 1].layers[LayerCount - 1].count != SequenceCapacity)
        state.SkipWithError("the image did not read back");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
}
BENCHMARK(BM_PackAndParseDeviceReports)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
