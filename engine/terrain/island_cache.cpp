/*
 * Keeps a generated island in memory and in a file, so that the same parameters need not be
 * generated twice. IslandCache::Get tries memory, then the file, then GenerateIsland, and
 * remembers the result; trouble with the file becomes a warning instead of a failure. IslandKey
 * hashes the parameters, and that key names the file and is repeated in its header. The writing
 * and reading functions must handle the same fields in the same order. A new layout calls for a
 * new kFormatVersion, and a change in what the generator produces for a new kGeneratorVersion.
 */
#include "engine/terrain/island_cache.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine {

namespace {

constexpr char kMagic[8] = {'K', 'L', 'D', 'I', 'S', 'L', 'E', '1'};
constexpr std::uint32_t kFormatVersion = 1;
// 40 bytes in all: after the magic come the format, generator version, key, payload size and
// payload hash, in the order WriteCacheFile puts them.
constexpr std::size_t kHeaderSize = sizeof(kMagic) + 4 + 4 + 8 + 8 + 8;
// Checked by GetText before it copies, so a damaged length cannot ask for a huge string.
constexpr std::size_t kMaxKindLength = 256;

// FNV-1a, 64 bits: a fixed, specified hash, so a key means the same on every run.
class Fnv64 {
 public:
  // Further calls carry on from the current hash. The product wraps modulo 2^64, which is part of
  // the algorithm.
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      hash_ *= 0x100000001B3ULL;
    }
  }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ULL;
};

// Little-endian bytes of fixed-size numbers; the cache file and the key use the same.
class ByteWriter {
 public:
  template <typename T>
  void Put(T value) {
    static_assert(std::is_arithmetic_v<T>);
    if constexpr (std::is_floating_point_v<T>) {
      static_assert(sizeof(T) == 4);
      // Floats travel as their bit pattern, so they come back exactly. It also means that 0.0 and
      // -0.0 give different keys.
      Put(std::bit_cast<std::uint32_t>(value));
    } else {
      // Shifting yields the same bytes whatever the processor's byte order: the 32-bit value
      // 0x01020304 becomes 04 03 02 01. A negative number keeps its two's complement bytes, so -1
      // becomes four FF bytes.
      for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes_.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
      }
    }
  }
  void PutText(const std::string& text) {
    // The length in front keeps neighbouring texts apart in the key: "ab" then "c" would otherwise
    // give the same bytes as "a" then "bc".
    Put(static_cast<std::uint32_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }
  void PutRaw(std::string_view raw) { bytes_.insert(bytes_.end(), raw.begin(), raw.end()); }
  const std::vector<char>& Bytes() const { return bytes_; }

 private:
  std::vector<char> bytes_;
};

// Reads what ByteWriter wrote; every read past the end fails instead of reading on.
class ByteReader {
 public:
  explicit ByteReader(std::span<const char> bytes) : bytes_(bytes) {}

  template <typename T>
  bool Get(T& out) {
    if constexpr (std::is_floating_point_v<T>) {
      std::uint32_t bits = 0;
      if (!Get(bits)) return false;
      out = std::bit_cast<T>(bits);
      return true;
    } else {
      // at_ stays at or below the size, so the subtraction cannot wrap. A failed read leaves both
      // the position and `out` as they were.
      if (bytes_.size() - at_ < sizeof(T)) return false;
      std::uint64_t v = 0;
      for (std::size_t i = 0; i < sizeof(T); ++i) {
        // Without the step through unsigned char, a byte of 0x80 or more could be sign-extended
        // and overwrite the higher bytes of v.
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
      }
      at_ += sizeof(T);
      out = static_cast<T>(v);
      return true;
    }
  }
  bool GetFinite(float& out) { return Get(out) && std::isfinite(out); }
  bool GetText(std::string& out) {
    std::uint32_t size = 0;
    if (!Get(size) || size > kMaxKindLength || bytes_.size() - at_ < size) return false;
    out.assign(bytes_.data() + at_, size);
    at_ += size;
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const char> bytes_;
  std::size_t at_ = 0;
};

std::uint64_t Hash(std::span<const char> bytes) {
  Fnv64 h;
  h.Bytes(bytes.data(), bytes.size());
  return h.Value();
}

std::string Hex(std::uint64_t v) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  // Filled from the last digit backwards, which keeps the leading zeros: 42 gives fourteen zeros
  // and then "2a".
  for (int i = 15; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = kDigits[v & 0xF];
    v >>= 4;
  }
  return out;
}

// Part of the key only. A new ScatterRule field that affects the scenery has to be added here, or
// a cache made with its old value would still match.
void WriteRule(ByteWriter& w, const ScatterRule& r) {
  w.PutText(r.kind);
  w.Put(static_cast<std::int32_t>(r.count));
  for (const float f :
       {r.minHeight, r.maxHeight, r.maxSlope, r.spacing, r.minScale, r.maxScale, r.clustering}) {
    w.Put(f);
  }
}

// ---- payload ----

ByteWriter WritePayload(const Island& island) {
  // The sea level and the water look are not stored; ReadPayload takes them from the parameters it
  // is given.
  ByteWriter w;
  const HeightField& t = island.terrain;
  w.Put(static_cast<std::int32_t>(t.Columns()));
  w.Put(static_cast<std::int32_t>(t.Rows()));
  w.Put(t.CellSize());
  w.Put(t.Origin().x);
  w.Put(t.Origin().y);
  for (const float h : t.Heights()) w.Put(h);
  w.Put(static_cast<std::uint8_t>(island.lake ? 1 : 0));
  if (island.lake) {
    w.Put(island.lake->centre.x);
    w.Put(island.lake->centre.y);
    w.Put(island.lake->radius);
    w.Put(island.lake->level);
  }
  w.Put(static_cast<std::uint32_t>(island.scenery.size()));
  for (const ScatterInstance& s : island.scenery) {
    w.PutText(s.kind);
    for (const float f : {s.position.x, s.position.y, s.position.z, s.yaw, s.scale}) w.Put(f);
  }
  return w;
}

// The island in `payload`, checked against what the parameters allow; false for anything
// that does not fit (the caller then generates the island again).
bool ReadPayload(std::span<const char> payload, const IslandParams& params, Island& out) {
  ByteReader r(payload);
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  float cell = 0;
  glm::vec2 origin(0.0F);
  // The dimensions are compared with the parameters before the height vector is allocated, so the
  // file cannot choose its size.
  if (!r.Get(columns) || !r.Get(rows) || columns != params.resolution ||
      rows != params.resolution || !r.GetFinite(cell) || !(cell > 0) || !r.GetFinite(origin.x) ||
      !r.GetFinite(origin.y)) {
    return false;
  }
  // The grid is the one the parameters make, to the bit.
  const HeightField expected = HeightField::Square(params.resolution, params.size);
  // Exact comparison works because the stored numbers came from the same calculation and kept
  // their bits.
  if (cell != expected.CellSize() || origin != expected.Origin()) return false;
  std::vector<float> heights(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  for (float& h : heights) {
    if (!r.GetFinite(h)) return false;
  }
  std::uint8_t hasLake = 0;
  if (!r.Get(hasLake) || hasLake > 1) return false;
  std::optional<Lake> lake;
  if (hasLake) {
    Lake l;
    if (!r.GetFinite(l.centre.x) || !r.GetFinite(l.centre.y) || !r.GetFinite(l.radius) ||
        !r.GetFinite(l.level) || !(l.radius > 0)) {
      return false;
    }
    lake = l;
  }
  std::uint32_t count = 0;
  std::size_t allowed = 0;
  std::set<std::string, std::less<>> kinds;
  for (const ScatterRule& rule : params.scatter) {
    // The sum of the counts caps the stored instances before their vector is sized: rules of 100
    // and 50 accept at most 150.
    allowed += static_cast<std::size_t>(rule.count);
    kinds.insert(rule.kind);
  }
  if (!r.Get(count) || count > allowed) return false;
  std::vector<ScatterInstance> scenery(count);
  for (ScatterInstance& s : scenery) {
    if (!r.GetText(s.kind) || !kinds.contains(s.kind) || !r.GetFinite(s.position.x) ||
        !r.GetFinite(s.position.y) || !r.GetFinite(s.position.z) || !r.GetFinite(s.yaw) ||
        !r.GetFinite(s.scale) || !(s.scale > 0)) {
      return false;
    }
  }
  if (!r.AtEnd()) return false;
  // `out` is assigned only after the last check, so a refused payload leaves it untouched.
  out = Island{HeightField(columns, rows, cell, origin, std::move(heights)), params.seaLevel, lake,
               params.water, std::move(scenery)};
  return true;
}

// ---- file ----

std::string ReadCacheFile(const std::filesystem::path& file, const IslandParams& params,
                          std::uint64_t key, Island& out) {
  std::ifstream in(file, std::ios::binary);
  // Get compares against this exact text to stay silent about an absent file, so the two must
  // change together.
  if (!in) return "missing";  // not a fault: the first run
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  if (bytes.size() < kHeaderSize) return "too short";
  if (std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) return "not an island cache";
  const std::span<const char> all(bytes);
  ByteReader header(all.subspan(sizeof(kMagic), kHeaderSize - sizeof(kMagic)));
  std::uint32_t format = 0;
  std::uint32_t generator = 0;
  std::uint64_t fileKey = 0;
  std::uint64_t size = 0;
  std::uint64_t payloadHash = 0;
  // The results can be ignored because the size test above guarantees that all 40 header bytes are
  // there.
  header.Get(format);
  header.Get(generator);
  header.Get(fileKey);
  header.Get(size);
  header.Get(payloadHash);
  // The format is judged first, since the meaning of the other fields depends on it. The payload
  // is hashed only once its length agrees with the header.
  if (format != kFormatVersion) return "format " + std::to_string(format);
  if (generator != IslandCache::kGeneratorVersion) {
    return "generator version " + std::to_string(generator);
  }
  if (fileKey != key) return "made from other parameters";
  if (size != bytes.size() - kHeaderSize) {
    return "size " + std::to_string(bytes.size()) + " instead of " +
           std::to_string(size + kHeaderSize);
  }
  const auto payload = all.subspan(kHeaderSize);
  if (Hash(payload) != payloadHash) return "damaged (its hash does not match)";
  if (!ReadPayload(payload, params, out)) return "unusable data";
  return {};
}

// Written beside the final name and renamed over it, so a crash never leaves half a file
// under the name that is read.
std::string WriteCacheFile(const std::filesystem::path& file, std::uint64_t key,
                           const Island& island) {
  const ByteWriter payload = WritePayload(island);
  ByteWriter header;
  header.PutRaw(std::string_view(kMagic, sizeof(kMagic)));
  header.Put(kFormatVersion);
  header.Put(IslandCache::kGeneratorVersion);
  header.Put(key);
  header.Put(static_cast<std::uint64_t>(payload.Bytes().size()));
  header.Put(Hash(payload.Bytes()));
  const std::filesystem::path temp = file.string() + ".part";
  {
    // The enclosing block closes the file before it is renamed. Stream errors persist, so the
    // single test after the flush also catches a failed open or an earlier failed write.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(header.Bytes().data(), static_cast<std::streamsize>(header.Bytes().size()));
    out.write(payload.Bytes().data(), static_cast<std::streamsize>(payload.Bytes().size()));
    if (!out.flush()) return "cannot write " + temp.string();
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return "cannot write " + file.string() + ": " + ec.message();
  }
  return {};
}

// Caches of other parameters only take room: one island is in use at a time.
void RemoveOtherCaches(const std::filesystem::path& directory, const std::filesystem::path& keep) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
    const std::string name = entry.path().filename().string();
    // Both ends of the name are tested so that other files in the directory are left alone. Errors
    // are dropped, as a cache that stays behind costs nothing but disk space.
    if (entry.path() != keep && name.starts_with("island-") && name.ends_with(".cache")) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
}

}  // namespace

// Covers the parameters that shape the terrain and scenery, plus the generator version. The water
// look is left out so that a new colour reuses the same cache. A parameter added to the generator
// must be added here too, or islands made with different values would share a key.
std::uint64_t IslandKey(const IslandParams& p) {
  ByteWriter w;
  w.Put(IslandCache::kGeneratorVersion);
  w.Put(p.seed);
  for (const float f : {p.size, p.heightScale, p.seaLevel, p.seaDepth}) w.Put(f);
  w.Put(static_cast<std::int32_t>(p.resolution));
  w.Put(static_cast<std::int32_t>(p.noise.octaves));
  for (const float f : {p.noise.featureSize, p.noise.lacunarity, p.noise.persistence,
                        p.falloff.start, p.falloff.end, p.falloff.coastline}) {
    w.Put(f);
  }
  w.Put(static_cast<std::uint8_t>(p.lake ? 1 : 0));
  if (p.lake) {
    for (const float f : {p.lake->radius, p.lake->depth, p.lake->altitude}) w.Put(f);
  }
  w.Put(static_cast<std::uint32_t>(p.scatter.size()));
  for (const ScatterRule& rule : p.scatter) WriteRule(w, rule);
  return Hash(w.Bytes());
}

IslandCache::IslandCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

std::filesystem::path IslandCache::FileFor(const IslandParams& params) const {
  // An empty directory turns the file cache off: Get then neither reads nor writes a file, but
  // still uses its memory.
  if (directory_.empty()) return {};
  return directory_ / ("island-" + Hex(IslandKey(params)) + ".cache");
}

IslandCache::Result IslandCache::Get(const IslandParams& params) {
  // Get reads and replaces memory_ and memoryKey_ without a lock, so calls on one cache must not
  // overlap.
  const std::uint64_t key = IslandKey(params);
  Result result;
  if (memory_ && memoryKey_ == key) {
    // The water look is not part of the key.
    if (memory_->water.alpha != params.water.alpha ||
        memory_->water.seaColor != params.water.seaColor ||
        memory_->water.lakeColor != params.water.lakeColor) {
      // Earlier results share the island in memory, so the new look goes into a copy; changing it
      // in place would alter the islands callers already hold.
      auto copy = std::make_shared<Island>(*memory_);
      copy->water = params.water;
      memory_ = std::move(copy);
    }
    return {memory_, IslandSource::Memory, {}};
  }
  const std::filesystem::path file = FileFor(params);
  if (!file.empty()) {
    Island island;
    const std::string problem = ReadCacheFile(file, params, key, island);
    if (problem.empty()) {
      result.island = std::make_shared<const Island>(std::move(island));
      result.source = IslandSource::CacheFile;
    } else if (problem != "missing") {
      result.warning = "island cache " + file.string() + ": " + problem + "; generated again";
    }
  }
  if (!result.island) {
    result.island = std::make_shared<const Island>(GenerateIsland(params));
    result.source = IslandSource::Generated;
    if (!file.empty()) {
      const std::string problem = WriteCacheFile(file, key, *result.island);
      if (!problem.empty()) {
        if (!result.warning.empty()) result.warning += "; ";
        result.warning += "island cache: " + problem;
      } else {
        // Done only after a successful write, so a failed one leaves the older caches in place.
        RemoveOtherCaches(directory_, file);
      }
    }
  }
  // Remembered even when the file could not be written. Key and island are set together, because
  // the test at the top trusts the key to describe the island.
  memoryKey_ = key;
  memory_ = result.island;
  return result;
}

}  // namespace engine
