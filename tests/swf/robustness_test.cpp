// Damaged and hostile files: the reader and player must neither crash (the dev
// build runs these under ASan/UBSan), nor hang, nor allocate without bound.

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "conformance_dir.h"
#include "swf_builder.h"
#include "swf_player.h"
#include "swf_reader.h"
#include "swf_renderer.h"

namespace swftest {
namespace {

using quellwin::swf::LoadResult;
using quellwin::swf::Player;
using quellwin::swf::ReadSwf;
using quellwin::swf::Renderer;

constexpr std::size_t kHeaderBytes = 8;

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The same movie stored uncompressed, so damage lands in tags, not in zlib.
Bytes Uncompressed(const Bytes& swf) {
  if (swf.size() < kHeaderBytes || swf[0] != 'C') {
    return swf;
  }
  Bytes out(swf.begin(), swf.begin() + kHeaderBytes);
  out[0] = 'F';
  z_stream z{};
  inflateInit(&z);
  z.next_in = const_cast<Bytef*>(swf.data() + kHeaderBytes);
  z.avail_in = static_cast<uInt>(swf.size() - kHeaderBytes);
  std::uint8_t chunk[4096];
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
  }
  inflateEnd(&z);
  return out;
}

// Loads, plays a few frames with pointer activity and draws.
void Exercise(const Bytes& data) {
  LoadResult result = ReadSwf(data);
  Player player;
  player.callbacks.on_trace = [](const std::string&) {};
  player.callbacks.on_fs_command = [](const std::string&, const std::string&) {};
  player.Load(result);
  Renderer renderer;
  for (int frame = 0; frame < 3; ++frame) {
    player.Tick();
    player.PointerMove(10.0 * frame, 12);
    player.PointerDown(10.0 * frame, 12);
    player.PointerUp(5, 5);
  }
  player.GotoFrame(1);
  player.TCallLabel("/", "a");
  renderer.RenderImage(player, 24, 24);
}

// Real movies from the conformance cases, each with a body past its header; a
// missing or empty one fails the test instead of being damaged at random.
std::vector<Bytes> SampleFiles() {
  std::vector<Bytes> files;
  for (const char* name : {"avm1/button_goto", "avm1/shared_stack", "avm1/goto_both_ways1",
                           "visual/simple_shapes/layers", "avm1/mouse_events"}) {
    const auto path = ConformanceDir() / name / "test.swf";
    Bytes file = ReadFile(path);
    if (file.size() <= kHeaderBytes) {
      ADD_FAILURE() << "sample " << path << " is missing or has nothing past its header";
      continue;
    }
    files.push_back(file);
  }
  return files;
}

TEST(Robustness, EveryPrefixOfRealFilesLoadsOrFailsCleanly) {
  if (const std::string missing = MissingConformanceCases(); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  for (const Bytes& file : SampleFiles()) {
    for (const Bytes& form : {file, Uncompressed(file)}) {
      for (std::size_t n = 0; n <= form.size(); ++n) {
        Exercise(Bytes(form.begin(), form.begin() + static_cast<std::ptrdiff_t>(n)));
      }
    }
  }
}

// Needs no conformance cases: one movie with each kind of record the reader
// takes apart, cut at every length and stored both ways; shorter than a header
// is refused.
TEST(Robustness, EveryPrefixOfABuiltMovieLoadsOrFailsCleanly) {
  TagStream inner;
  inner.Place(1, 2);
  inner.ShowFrame();
  SwfBuilder movie(100, 100);
  movie.RectShape(2, 0, 0, 10, 10, {255, 0, 0});
  movie.Sprite(3, inner, 1);
  movie.Button(4, 2, 2, 2, 2, {{0x0008, Actions().Trace("down").Play()}});
  movie.Place(1, 3);
  movie.Place(2, 4);
  movie.DoAction(Actions().Trace("a").GotoFrame(0).Play());
  movie.ShowFrame();
  for (bool compressed : {false, true}) {
    const Bytes whole = movie.Build(compressed);
    for (std::size_t n = 0; n <= whole.size(); ++n) {
      const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
      if (n < kHeaderBytes) {
        EXPECT_FALSE(ReadSwf(part).ok()) << n << " bytes";
      }
      Exercise(part);
    }
    EXPECT_TRUE(ReadSwf(whole).ok());
  }
}

TEST(Robustness, RandomByteFlipsWithAFixedSeed) {
  if (const std::string missing = MissingConformanceCases(); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  std::mt19937 random(20240611);
  std::vector<Bytes> files;
  for (const Bytes& file : SampleFiles()) {
    files.push_back(Uncompressed(file));
    ASSERT_GT(files.back().size(), kHeaderBytes) << "a sample inflates to nothing";
  }
  ASSERT_FALSE(files.empty());
  for (int round = 0; round < 3000; ++round) {
    Bytes data = files[static_cast<std::size_t>(round) % files.size()];
    int flips = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < flips; ++i) {
      // The header stays whole: damage lands in the tags.
      std::size_t at = kHeaderBytes + random() % (data.size() - kHeaderBytes);
      data[at] =
          round % 3 == 0 ? static_cast<std::uint8_t>(random()) : data[at] ^ (1u << (random() % 8));
    }
    Exercise(data);
  }
}

TEST(Robustness, ATruncatedFilePlaysWhatCameBeforeAndSaysWhereItStopped) {
  SwfBuilder movie(100, 100);
  for (const char* text : {"one", "two", "three"}) {
    movie.DoAction(Actions().Trace(text));
    movie.ShowFrame();
  }
  Bytes whole = movie.Build();
  EXPECT_EQ(ReadSwf(whole).stopped_early, "");

  // Cut inside the third frame's DoAction.
  Bytes cut(whole.begin(), whole.end() - 6);
  LoadResult result = ReadSwf(cut);
  ASSERT_TRUE(result.ok());
  EXPECT_NE(result.stopped_early.find("tag 12"), std::string::npos) << result.stopped_early;
  EXPECT_NE(result.stopped_early.find("in frame 3"), std::string::npos) << result.stopped_early;
  Player player;
  std::vector<std::string> traces;
  player.callbacks.on_trace = [&](const std::string& t) { traces.push_back(t); };
  player.Load(result);
  for (int i = 0; i < 5; ++i) {
    player.Tick();
  }
  // Without its End tag the movie stays on its last frame instead of looping.
  EXPECT_EQ(traces, (std::vector<std::string>{"one", "two"}));
}

TEST(Robustness, BytesAfterTheDeclaredLengthAreNotPartOfTheMovie) {
  SwfBuilder movie(100, 100);
  movie.DoAction(Actions().Trace("one"));
  movie.ShowFrame();
  std::size_t first_frame_end = movie.Build().size() - 2;  // without the End tag
  movie.DoAction(Actions().Trace("two"));
  movie.ShowFrame();
  Bytes data = movie.Build();
  auto length = static_cast<std::uint32_t>(first_frame_end);
  for (int i = 0; i < 4; ++i) {
    data[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
  }
  Player player;
  std::vector<std::string> traces;
  player.callbacks.on_trace = [&](const std::string& t) { traces.push_back(t); };
  player.Load(ReadSwf(data));
  for (int i = 0; i < 3; ++i) {
    player.Tick();
  }
  EXPECT_EQ(traces, std::vector<std::string>{"one"});
}

TEST(Robustness, HugeDeclaredLengthsAreRefusedWithoutAllocating) {
  // A tag that claims 4 GB.
  SwfBuilder movie(100, 100);
  movie.Tag(12, {});
  Bytes data = movie.Build();
  Bytes huge = data;
  huge.insert(huge.end() - 2, {0xFF, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0x96});
  Exercise(huge);

  // A compressed file that claims 4 GB once inflated.
  Bytes packed = movie.Build(true);
  packed[4] = packed[5] = packed[6] = packed[7] = 0xFF;
  EXPECT_TRUE(ReadSwf(packed).ok());

  // Counts far beyond the data: fill styles, constants, push records, sprite frames.
  TagStream inner;
  SwfBuilder counts(100, 100);
  counts.Tag(32, {1, 0, 0x10, 0, 0xFF, 0xFF, 0xFF});
  counts.DoAction(Actions().Raw(0x88, {0xFF, 0xFF, 'a', 0}).Raw(0x96, {8, 200}).Op(0x26));
  counts.Sprite(2, inner, 0xFFFF);
  counts.Place(1, 2);
  counts.ShowFrame();
  Player player;
  std::vector<std::string> traces;
  player.callbacks.on_trace = [&](const std::string& t) { traces.push_back(t); };
  player.Load(ReadSwf(counts.Build()));
  ASSERT_TRUE(player.has_movie());
  player.Tick();
  EXPECT_EQ(traces, std::vector<std::string>{"undefined"});
  EXPECT_FALSE(player.NeedsTick());
}

TEST(Robustness, DecompressionStopsAtTheSizeLimit) {
  Bytes zeros(8u << 20, 0);
  uLongf size = compressBound(static_cast<uLong>(zeros.size()));
  Bytes packed(size);
  ASSERT_EQ(compress2(packed.data(), &size, zeros.data(), static_cast<uLong>(zeros.size()), 9),
            Z_OK);
  Bytes file{'C', 'W', 'S', 10, 0, 0, 0, 0};
  file.insert(file.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
  quellwin::swf::ReaderLimits limits;
  limits.max_file_bytes = 1u << 20;
  LoadResult result = ReadSwf(file, limits);
  ASSERT_TRUE(result.ok());
  EXPECT_FALSE(result.warnings.empty());
}

TEST(Robustness, SpritesThatContainThemselvesStopAtTheNestingLimit) {
  for (int copies : {1, 2}) {
    TagStream self;
    for (int i = 0; i < copies; ++i) {
      self.Place(static_cast<std::uint16_t>(i + 1), 1);
    }
    self.ShowFrame();
    SwfBuilder movie(100, 100);
    movie.RectShape(2, 0, 0, 10, 10, {255, 0, 0});
    movie.Sprite(1, self, 1);
    movie.Place(1, 1);
    movie.ShowFrame();
    Player player;
    player.limits.max_objects = 5000;
    player.Load(ReadSwf(movie.Build()));
    player.Tick();
    player.Tick();
    Renderer().RenderImage(player, 50, 50);
    EXPECT_TRUE(player.has_movie());
  }
}

TEST(Robustness, AGotoLoopBetweenTwoFramesEndsTheRun) {
  SwfBuilder movie(100, 100);
  movie.DoAction(Actions().Trace("one").GotoFrame(1).Play());
  movie.ShowFrame();
  movie.DoAction(Actions().Trace("two").GotoFrame(0).Play());
  movie.ShowFrame();
  Player player;
  player.limits.max_blocks_per_run = 50;
  int traces = 0;
  player.callbacks.on_trace = [&](const std::string&) { ++traces; };
  player.Load(ReadSwf(movie.Build()));
  player.Tick();
  EXPECT_EQ(traces, 50);
  player.Tick();  // the next frame still runs
  EXPECT_GT(traces, 50);
}

}  // namespace
}  // namespace swftest

// A script's mask and the clip it cuts know each other; whichever goes first,
// and whatever a script moves, no link is left to a gone or former partner.
TEST(Robustness, ScriptMasksLetGoOfTheirPartners) {
  using quellwin::swf::MovieClip;
  auto clip = std::make_unique<MovieClip>();
  auto other = std::make_unique<MovieClip>();
  auto mask = std::make_unique<MovieClip>();
  clip->SetMask(mask.get());
  other->SetMask(mask.get());  // a mask cuts one clip at a time
  EXPECT_EQ(clip->masked_by, nullptr);
  EXPECT_EQ(mask->mask_target, other.get());
  clip->SetMask(clip.get());  // nor does a clip mask itself
  EXPECT_EQ(clip->masked_by, nullptr);
  mask.reset();
  EXPECT_EQ(other->masked_by, nullptr);
  auto second = std::make_unique<MovieClip>();
  other->SetMask(second.get());
  other.reset();
  EXPECT_EQ(second->mask_target, nullptr);
}
