#pragma once
// Reading a file that someone other than the game may have put in its place. The data folder and
// the content folder are the player's: a directory, a FIFO or a device can sit where a file is
// expected, and opening a FIFO for reading blocks until a writer appears. These checks happen
// without blocking, before a byte is read.
#include <cstddef>
#include <filesystem>
#include <string>

namespace br {

enum class FileRead { Ok, Missing, Refused };

/// Reads `file` whole into `text` if it is a regular file of at most `maxBytes`. Missing: there
/// is nothing at that path (not an error for optional files). Refused: `why` says what it is and
/// why it was not read ("is a directory", "is not a regular file", "is larger than 16 MB", or the
/// system's reason).
FileRead ReadRegularFile(const std::filesystem::path& file, std::string& text, std::string& why,
                         std::size_t maxBytes);

/// "16 MB", "300 KB", "12 bytes": sizes as a person reads them in an error.
std::string ByteSize(std::size_t bytes);

} // namespace br
