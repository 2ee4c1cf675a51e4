/*
 * Works on files directly inside one folder, each addressed by its bare name. Every operation
 * first turns that name into a path through PathOf, and a refused name ends it before the disk is
 * touched. The text and byte variants share Read and Write, handing them the public method's name
 * so the log tells which call was refused.
 */
#include "engine/platform/DataFiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/platform/FileIo.h"
#include "engine/platform/Log.h"

namespace tt {

namespace fs = std::filesystem;

std::optional<fs::path> DataFiles::PathOf(std::string_view name, const char* operation) const {
    // The explicit length keeps the NUL in the set; without it the view would stop there and hold
    // only the two slashes.
    constexpr std::string_view forbidden("/\\\0", 3);
    // An absolute path is caught by its leading slash, while a name such as "..a" passes.
    bool plain = !name.empty() && name != "." && name != ".." && name.find_first_of(forbidden) == name.npos;
    if (plain) return folder / fs::path(name);
    Log::Error(std::string("DataFiles: ") + operation + " refused \"" + std::string(name) +
               "\": not a plain file name");
    return std::nullopt;
}

bool DataFiles::Exists(std::string_view name) const {
    auto file = PathOf(name, "Exists");
    std::error_code ec;
    // With the error code a failing lookup gives false instead of throwing.
    return file && fs::is_regular_file(*file, ec);
}

std::optional<std::string> DataFiles::Read(std::string_view name, const char* operation) const {
    auto file = PathOf(name, operation);
    if (!file) return std::nullopt;
    std::string bytes, reason;
    bool missing = false;
    if (fileio::ReadFile(*file, bytes, reason, &missing)) return bytes;
    if (!missing) Log::Error("DataFiles: could not read " + file->string() + ": " + reason);
    return std::nullopt;
}

std::optional<std::string> DataFiles::ReadText(std::string_view name) const {
    return Read(name, "ReadText");
}

std::optional<std::vector<std::uint8_t>> DataFiles::ReadBytes(std::string_view name) const {
    auto bytes = Read(name, "ReadBytes");
    if (!bytes) return std::nullopt;
    // Each char converts modulo 256, so a byte held as char -1 comes out as 255.
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

bool DataFiles::Write(std::string_view name, std::string_view bytes, const char* operation) {
    auto file = PathOf(name, operation);
    if (!file) return false;
    std::string reason;
    if (fileio::WriteAtomically(*file, bytes, reason)) return true;
    Log::Error("DataFiles: could not write " + file->string() + ": " + reason);
    return false;
}

bool DataFiles::WriteText(std::string_view name, std::string_view text) {
    return Write(name, text, "WriteText");
}

bool DataFiles::WriteBytes(std::string_view name, std::span<const std::uint8_t> bytes) {
    // A view of the caller's memory, not a copy.
    return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                 "WriteBytes");
}

bool DataFiles::Delete(std::string_view name) {
    auto file = PathOf(name, "Delete");
    if (!file) return false;
    // unlink rather than remove: a folder of that name is not one of our files.
    if (::unlink(file->c_str()) == 0 || errno == ENOENT) return true;
    Log::Error("DataFiles: could not delete " + file->string() + ": " + std::strerror(errno));
    return false;
}

}  // namespace tt
