// The text of a .dat configuration file, in both directions.
//
// Pure functions over decoded text; turning a file's bytes into text and back
// is file_bytes.h's job. The writer's output is ASCII apart from the file
// name on the second line.
#pragma once

#include "model/keyboard_config.h"

#include <string>
#include <string_view>

namespace velno {

// The local time written on the date line.
struct LocalTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;  // 1..31
    int hour = 0;  // 0..23
    int minute = 0;
    int second = 0;
};

// The whole text of a file, 92 lines each ended by CR LF, without the
// trailing zero byte. `fileName` is the name without folder; "<", ">", CR
// and LF in it are written as "_" so that the file reads back.
[[nodiscard]] std::string BuildConfigText(const KeyboardConfig& config, std::string_view fileName,
                                          const LocalTime& time);

// What a reading found in a text, beside the settings it loaded.
struct ConfigTextFindings {
    int recordsUsed = 0;  // key, track and key-property records that set something loaded
    int sectionEnds = 0;  // terminator records and end markers that closed a section

    // Nothing of a configuration: every setting took its fixed value
    // because the text held none.
    [[nodiscard]] bool FoundNothing() const { return recordsUsed == 0 && sectionEnds == 0; }
};

// Replaces the keys (layer slots 0..2), tracks and key properties of
// `config` with what the text holds. Never fails: unusable records are
// skipped and whatever the text does not supply takes its fixed value. The
// record is changed only after the whole text has been read. Linear in the
// length of the text. A caller that loads any text alike may ignore what it
// found.
ConfigTextFindings ParseConfigText(KeyboardConfig& config, std::string_view text,
                                   const KeyLoadedCallback& onKeyLoaded = {});

}  // namespace velno
