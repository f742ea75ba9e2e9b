/*
 * Turns the bytes of a SWF file into a SwfMovie. ReadSwfFile loads the file and passes its bytes
 * to ReadSwf, which checks the fixed header, inflates the body if needed, cuts it to the allowed
 * length and lets TagReader fill the movie. Only then does ReadSwfFile add imported characters,
 * calling ReadSwf again for each file named. Problems that leave something to play go into the
 * warnings, while an error leaves the movie null.
 */
#include "swf_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "swf_bytes.h"
#include "swf_records.h"
#include "swf_tag_reader.h"

namespace quellwin::swf {
namespace {

// Signature, version and length. These bytes are stored plain even when the rest is compressed.
constexpr std::size_t kHeaderBytes = 8;

// Inflates a zlib stream, stopping at `limit` bytes. A stream that breaks off
// keeps what was inflated before the damage.
std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> in, std::size_t limit,
                                  std::size_t size_hint, std::vector<std::string>& warnings) {
  std::vector<std::uint8_t> out;
  // The hint comes from the file's header, so it is capped before any memory is reserved on its
  // word.
  out.reserve(std::min(size_hint, limit));
  // Zeroed fields make zlib use its default allocator; inflateInit reads them, so they must be set
  // before it.
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    warnings.push_back("zlib could not start");
    return out;
  }
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), 0xFFFFFFFFu));
  std::uint8_t chunk[16384];
  int status = Z_OK;
  while (status == Z_OK && out.size() < limit) {
    stream.next_out = chunk;
    stream.avail_out = sizeof chunk;
    status = inflate(&stream, Z_NO_FLUSH);
    std::size_t produced = sizeof chunk - stream.avail_out;
    // Clips the last chunk to the limit. With a limit of 20000 and a full first chunk of 16384,
    // the second adds at most 3616.
    out.insert(out.end(), chunk, chunk + std::min(produced, limit - out.size()));
    // zlib reports Z_BUF_ERROR when it can make no progress; with no input left, the stream broke
    // off before its end marker.
    if (status == Z_BUF_ERROR && stream.avail_in == 0) {
      warnings.push_back("compressed data ends early");
      break;
    }
  }
  if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
    warnings.push_back("compressed data is damaged");
  }
  // Z_OK here means the stream had not reached its end when the limit stopped the loop; a stream
  // that ends exactly at the limit gives Z_STREAM_END and no warning.
  if (out.size() >= limit && status == Z_OK) {
    warnings.push_back("decompressed size limit reached");
  }
  inflateEnd(&stream);
  return out;
}

}  // namespace

LoadResult ReadSwf(std::span<const std::uint8_t> file, const ReaderLimits& limits) {
  LoadResult result;
  // Must come first, as the bytes up to file[7] are read below without further checks.
  if (file.size() < kHeaderBytes) {
    result.error = "not a SWF file: too short";
    return result;
  }
  char signature = static_cast<char>(file[0]);
  if (file[1] != 'W' || file[2] != 'S' ||
      (signature != 'F' && signature != 'C' && signature != 'Z')) {
    result.error = "not a SWF file: bad signature";
    return result;
  }
  if (signature == 'Z') {
    result.error = "LZMA-compressed SWF files are not supported";
    return result;
  }
  auto movie = std::make_shared<SwfMovie>();
  movie->version = file[3];
  movie->compressed = signature == 'C';
  std::uint32_t declared_length =
      file[4] | (file[5] << 8) | (file[6] << 16) | (static_cast<std::uint32_t>(file[7]) << 24);
  movie->file_length = declared_length;
  movie->stored_length = static_cast<std::uint32_t>(file.size());

  // Declared outside the branch because `body` becomes a view into it and is read until the end of
  // the function.
  std::vector<std::uint8_t> inflated;
  std::span<const std::uint8_t> body = file.subspan(kHeaderBytes);
  if (movie->compressed) {
    inflated = Inflate(body, limits.max_file_bytes, declared_length, result.warnings);
    body = inflated;
  } else if (body.size() > limits.max_file_bytes) {
    body = body.first(limits.max_file_bytes);
    result.warnings.push_back("file size limit reached");
  }
  // The header's length ends the movie: bytes after it are not part of it.
  if (declared_length >= kHeaderBytes && declared_length - kHeaderBytes < body.size()) {
    // The declared length counts the header and the uncompressed body, so the cut comes after
    // inflating: 108 keeps 100 bytes. A length below 8 or beyond the data changes nothing.
    body = body.first(declared_length - kHeaderBytes);
    result.warnings.push_back("data after the length the header declares is ignored");
  }

  try {
    ByteReader in(body);
    movie->frame_size = ReadRect(in);
    // 8.8 fixed point: 3072 gives 12 frames a second.
    movie->frame_rate = in.U16() / 256.0;
    movie->declared_frame_count = in.U16();
    TagReader tags(*movie, limits, result.warnings);
    tags.ReadMainTimeline(in);
    result.stopped_early = tags.stop();
  } catch (const SwfFormatError& e) {
    // Returns before result.movie is set, so a movie filled only in part is not handed out.
    result.error = std::string("SWF header is damaged: ") + e.what();
    return result;
  }
  result.movie = std::move(movie);
  return result;
}

namespace {

// The bytes of a regular file, up to one past `limit`. Opened without waiting
// and refused unless it is a regular file: a FIFO or a device in a movie's
// place would otherwise hold the program on its first read.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::filesystem::path& path,
                                                         std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  struct stat status {};
  // Checks the open descriptor rather than the path, so the file tested is the one that is read.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<std::uint8_t> data;
  data.reserve(std::min(static_cast<std::size_t>(status.st_size), limit + 1));
  std::uint8_t buffer[65536];
  while (data.size() <= limit) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before it got any data; it is tried again. End of file and
    // other errors end the loop and keep what was read so far.
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    data.insert(data.end(), buffer, buffer + got);
  }
  ::close(fd);
  return data;
}

// Imported characters come only from files beside the movie, one level deep.
void ResolveImports(SwfMovie& movie, const std::string& path, const ReaderLimits& limits) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::map<std::string, std::shared_ptr<const SwfMovie>> sources;
  for (const SwfMovie::Import& import : movie.imports) {
    // Keeps only the last part of the url, so "a/b/lib.swf" becomes "lib.swf" and is looked for in
    // the movie's own folder.
    std::string file = std::filesystem::path(import.url).filename().string();
    if (file.empty()) {
      continue;
    }
    // Each file is read once, however many imports name it. A file that failed stays in the map as
    // null and is not tried again.
    auto [it, fresh] = sources.try_emplace(file);
    if (fresh) {
      auto data = ReadRegularFile(folder / file, limits.max_file_bytes);
      if (data && !data->empty()) {
        // ReadSwf does not resolve imports, so two files that import each other cannot recurse.
        it->second = ReadSwf(*data, limits).movie;
      }
    }
    const SwfMovie* source = it->second.get();
    if (source == nullptr) {
      continue;
    }
    std::string name = import.name;
    // The export table is keyed by lower-cased names, so the lookup has to use the same form.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto exported = source->exports.find(name);
    if (exported == source->exports.end()) {
      continue;
    }
    if (const Character* character = source->Find(exported->second)) {
      // emplace leaves an id that is already taken alone, so the movie's own characters win over
      // imports and an earlier import over a later one. The copied shared_ptr keeps the character
      // alive after `sources` is gone.
      movie.characters.emplace(import.id, *character);
    }
  }
}

}  // namespace

LoadResult ReadSwfFile(const std::string& path, const ReaderLimits& limits) {
  auto data = ReadRegularFile(path, limits.max_file_bytes);
  if (!data) {
    LoadResult result;
    result.error = "cannot open " + path + " as a file";
    return result;
  }
  LoadResult result = ReadSwf(*data, limits);
  if (result.ok() && !result.movie->imports.empty()) {
    // Casting const away is allowed here: ReadSwf created the movie as a non-const object, and it
    // has not been handed to a caller yet.
    ResolveImports(*std::const_pointer_cast<SwfMovie>(result.movie), path, limits);
  }
  return result;
}

}  // namespace quellwin::swf
