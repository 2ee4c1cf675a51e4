// A scratch folder for the fuzz targets that go through files: one per fuzzing process, emptied
// before each input and removed when the process exits. Logging is switched off with it, since
// every hostile input would log.
#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/platform/Log.h"

namespace tt::fuzz {

inline const std::filesystem::path& EmptyScratchFolder() {
    struct Scratch {
        std::filesystem::path folder;
        Scratch() {
            char pattern[] = "/tmp/tt-fuzz-XXXXXX";
            if (!mkdtemp(pattern)) std::abort();
            folder = pattern;
            Log::SetOutputEnabled(false);
        }
        ~Scratch() {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    };
    static const Scratch scratch;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(scratch.folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
    return scratch.folder;
}

}  // namespace tt::fuzz
