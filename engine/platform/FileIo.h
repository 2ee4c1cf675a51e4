#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// Whole-file reads and atomic whole-file writes shared by the platform services.
// They report failures through a reason text and leave logging to the caller, who knows what the file is.
namespace tt::fileio {

// Reads the regular file at `file` into `out`. On failure returns false and sets `reason`
// ("No such file or directory", "not a regular file", ...); `missing` tells a plain absence apart.
bool ReadFile(const std::filesystem::path& file, std::string& out, std::string& reason,
              bool* missing = nullptr);

// Replaces `file` with `bytes` so that a reader sees either the old or the new content, also after a crash:
// creates the folder if needed, writes a temporary file beside the target, flushes and fsyncs it, renames it
// over the target and fsyncs the folder. On failure returns false, sets `reason` (naming the step) and
// removes the temporary file; the previous file is left as it was unless the failing step is the final folder
// fsync.
bool WriteAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& reason);

// Removes the temporary files that WriteAtomically leaves beside `file` when the process dies before the
// rename: regular files named after `file` with ".tmp-" and six letters or digits. Returns how many it
// removed.
int RemoveLeftoverTemporaries(const std::filesystem::path& file);

}  // namespace tt::fileio
