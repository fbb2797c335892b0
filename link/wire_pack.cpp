#include "link/wire_pack.h"

#include <array>
#include <cmath>
#include <cstring>

#include "link/wire_codec.h"

namespace tolmek::link::wire {

namespace {

void AppendVarint(std::vector<std::uint8_t>* out, std::uint32_t v) {
  while (v >= 0x80) {
    out->push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out->push_back(static_cast<std::uint8_t>(v));
}

void AppendFloat(std::vector<std::uint8_t>* out, float v) {
  std::uint8_t bytes[4];
  StoreFloat(bytes, v);
  out->insert(out->end(), bytes, bytes + 4);
}

std::uint32_t Bits(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}

constexpr std::array<float, kPackMaxScale + 1> kScales = {1.0f, 10.0f, 100.0f, 1000.0f};

// The decimal m with float(m) / 10^s giving exactly v; false when there is none
// below the limit.
bool DecimalAt(float v, std::uint32_t s, std::int32_t* m) {
  if (!std::isfinite(v)) return false;
  const double scaled = static_cast<double>(v) * static_cast<double>(kScales[s]);
  if (!(std::fabs(scaled) < kPackDecimalLimit)) return false;
  const auto candidate = static_cast<std::int32_t>(std::lround(scaled));
  if (candidate <= -kPackDecimalLimit || candidate >= kPackDecimalLimit) return false;
  // -0 has no decimal: its bits differ from those of 0 / 10^s.
  if (Bits(static_cast<float>(candidate) / kScales[s]) != Bits(v)) return false;
  *m = candidate;
  return true;
}

std::uint32_t Header(std::uint32_t kind, std::size_t n) {
  return static_cast<std::uint32_t>(((n - 1) << 2) | kind);
}

// Runs of at least this many equal floats are sent as a repeat.
constexpr std::size_t kMinRepeat = 3;
// A decimal run ends before this many zeros or equal floats in a row, which
// cost less as runs of their own.
constexpr std::size_t kBreakZeros = 2;
constexpr std::size_t kBreakRepeat = 8;

std::size_t RunOf(const std::uint32_t* bits, std::size_t i, std::size_t count) {
  std::size_t j = i + 1;
  while (j < count && bits[j] == bits[i]) ++j;
  return j - i;
}

struct DecimalRun {
  std::uint32_t scale = 0;
  std::size_t length = 0;
  std::size_t bytes = 0;  // the run's packed size
};

// The longest run of decimals at scale s from i.
DecimalRun DecimalRunAt(const float* floats, const std::uint32_t* bits, std::size_t i, std::size_t count,
                        std::uint32_t s) {
  DecimalRun run;
  run.scale = s;
  std::size_t payload = 0;
  std::size_t j = i;
  while (j < count) {
    if (j > i) {
      const std::size_t same = RunOf(bits, j, count);
      if ((bits[j] == 0 && same >= kBreakZeros) || same >= kBreakRepeat) break;
    }
    std::int32_t m = 0;
    if (!DecimalAt(floats[j], s, &m)) break;
    payload += VarintSize(ZigZag(m));
    ++j;
  }
  run.length = j - i;
  if (run.length != 0) run.bytes = VarintSize(Header(kPackDecimal, run.length)) + 1 + payload;
  return run;
}

class FloatPacker {
 public:
  FloatPacker(const float* floats, std::size_t count, std::vector<std::uint8_t>* out)
      : floats_(floats), count_(count), out_(out), bits_(count) {
    for (std::size_t i = 0; i < count; ++i) bits_[i] = Bits(floats[i]);
  }

  void Pack() {
    std::size_t i = 0;
    while (i < count_) {
      const std::size_t same = RunOf(bits_.data(), i, count_);
      if (bits_[i] == 0) {
        FlushRaw(i);
        AppendVarint(out_, Header(kPackZeros, same));
        i += same;
        continue;
      }
      if (same >= kMinRepeat) {
        FlushRaw(i);
        AppendVarint(out_, Header(kPackRepeat, same));
        AppendFloat(out_, floats_[i]);
        i += same;
        continue;
      }
      // The scale that saves the most over raw floats.
      DecimalRun best;
      long bestSaving = 0;
      for (std::uint32_t s = 0; s <= kPackMaxScale; ++s) {
        const DecimalRun run = DecimalRunAt(floats_, bits_.data(), i, count_, s);
        if (run.length == 0) continue;
        // Breaking a raw run costs the header of the raw run after it.
        const long saving = static_cast<long>(4 * run.length) - static_cast<long>(run.bytes) - 1;
        if (saving > bestSaving) {
          bestSaving = saving;
          best = run;
        }
      }
      if (best.length == 0) {
        if (rawStart_ == kNone) rawStart_ = i;
        ++i;
        continue;
      }
      FlushRaw(i);
      AppendVarint(out_, Header(kPackDecimal, best.length));
      out_->push_back(static_cast<std::uint8_t>(best.scale));
      for (std::size_t j = i; j < i + best.length; ++j) {
        std::int32_t m = 0;
        DecimalAt(floats_[j], best.scale, &m);
        AppendVarint(out_, ZigZag(m));
      }
      i += best.length;
    }
    FlushRaw(count_);
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  void FlushRaw(std::size_t end) {
    if (rawStart_ == kNone) return;
    AppendVarint(out_, Header(kPackRaw, end - rawStart_));
    for (std::size_t j = rawStart_; j < end; ++j) AppendFloat(out_, floats_[j]);
    rawStart_ = kNone;
  }

  const float* floats_;
  std::size_t count_;
  std::vector<std::uint8_t>* out_;
  std::vector<std::uint32_t> bits_;
  std::size_t rawStart_ = kNone;
};

}  // namespace

void PackFloats(const float* floats, std::size_t count, std::vector<std::uint8_t>* out) {
  if (count == 0) return;
  const std::size_t begin = out->size();
  FloatPacker(floats, count, out).Pack();
  // Never worse than one raw run.
  const std::size_t rawSize = VarintSize(Header(kPackRaw, count)) + 4 * count;
  if (out->size() - begin > rawSize) {
    out->resize(begin);
    AppendVarint(out, Header(kPackRaw, count));
    for (std::size_t j = 0; j < count; ++j) AppendFloat(out, floats[j]);
  }
}

std::size_t PackedFloatsSize(const float* floats, std::size_t count) {
  std::vector<std::uint8_t> out;
  PackFloats(floats, count, &out);
  return out.size();
}

bool UnpackFloats(const std::uint8_t* data, std::size_t size, float* floats, std::uint32_t limit,
                  std::uint32_t* count) {
  *count = 0;
  PayloadReader in(data, size);
  std::uint32_t produced = 0;
  while (in.remaining() != 0) {
    std::uint32_t header = 0;
    if (!in.GetVarint(&header)) return false;
    const std::uint32_t kind = header & 3;
    const std::uint32_t n = (header >> 2) + 1;
    if (n > limit - produced) return false;
    float* at = floats + produced;
    switch (kind) {
      case kPackZeros:
        for (std::uint32_t j = 0; j < n; ++j) at[j] = 0.0f;
        break;
      case kPackRaw:
        if (in.remaining() / 4 < n) return false;
        for (std::uint32_t j = 0; j < n; ++j) in.GetFloat(&at[j]);
        break;
      case kPackRepeat: {
        float v = 0.0f;
        if (!in.GetFloat(&v)) return false;
        for (std::uint32_t j = 0; j < n; ++j) at[j] = v;
        break;
      }
      default: {
        std::uint8_t scale = 0;
        if (!in.GetByte(&scale) || scale > kPackMaxScale) return false;
        for (std::uint32_t j = 0; j < n; ++j) {
          std::uint32_t zz = 0;
          if (!in.GetVarint(&zz)) return false;
          const std::int32_t m = UnZigZag(zz);
          if (m <= -kPackDecimalLimit || m >= kPackDecimalLimit) return false;
          at[j] = static_cast<float>(m) / kScales[scale];
        }
        break;
      }
    }
    produced += n;
  }
  *count = produced;
  return true;
}

// ---- Packed text ----

namespace {

constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kShortMatchMax = 32;  // M = 1 to 30
constexpr std::uint32_t kLongMatch = 31;
constexpr int kHashBits = 12;
constexpr int kChainSteps = 32;

std::uint32_t Hash3(const std::uint8_t* p) {
  const std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
  return (v * 2654435761u) >> (32 - kHashBits);
}

void EmitToken(std::vector<std::uint8_t>* out, const std::uint8_t* literals, std::size_t literalCount,
               std::size_t matchLength, std::size_t offset, bool repeat) {
  const std::uint32_t l = literalCount < 3 ? static_cast<std::uint32_t>(literalCount) : 3;
  std::uint32_t m = 0;
  if (matchLength != 0) m = matchLength <= kShortMatchMax ? static_cast<std::uint32_t>(matchLength - 2) : kLongMatch;
  out->push_back(static_cast<std::uint8_t>((l << 6) | (m << 1) | (matchLength != 0 && repeat ? 1 : 0)));
  if (l == 3) AppendVarint(out, static_cast<std::uint32_t>(literalCount - 3));
  out->insert(out->end(), literals, literals + literalCount);
  if (m == kLongMatch) AppendVarint(out, static_cast<std::uint32_t>(matchLength - 33));
  if (matchLength != 0 && !repeat) AppendVarint(out, static_cast<std::uint32_t>(offset));
}

}  // namespace

void PackText(const char* text, std::size_t size, std::vector<std::uint8_t>* out) {
  if (size == 0) return;
  const std::size_t begin = out->size();
  const auto* p = reinterpret_cast<const std::uint8_t*>(text);
  std::vector<std::int32_t> head(std::size_t{1} << kHashBits, -1);
  std::vector<std::int32_t> chain(size, -1);
  const auto insert = [&](std::size_t at) {
    if (at + kMinMatch > size) return;
    const std::uint32_t h = Hash3(p + at);
    chain[at] = head[h];
    head[h] = static_cast<std::int32_t>(at);
  };
  const auto matchLength = [&](std::size_t at, std::size_t from) {
    std::size_t n = 0;
    while (at + n < size && p[from + n] == p[at + n]) ++n;
    return n;
  };

  std::size_t literalStart = 0;
  std::size_t lastOffset = 0;
  std::size_t i = 0;
  while (i < size) {
    std::size_t bestLength = 0;
    std::size_t bestOffset = 0;
    bool bestRepeat = false;
    if (lastOffset != 0 && lastOffset <= i) {
      bestLength = matchLength(i, i - lastOffset);
      bestOffset = lastOffset;
      bestRepeat = true;
      if (bestLength < kMinMatch) {
        bestLength = 0;
        bestRepeat = false;
      }
    }
    if (i + kMinMatch <= size) {
      std::int32_t candidate = head[Hash3(p + i)];
      for (int step = 0; candidate >= 0 && step < kChainSteps; ++step) {
        const std::size_t from = static_cast<std::size_t>(candidate);
        const std::size_t length = matchLength(i, from);
        // A new offset costs at least one byte more than reusing the last.
        if (length >= kMinMatch && length > bestLength + (bestRepeat ? 1 : 0)) {
          bestLength = length;
          bestOffset = i - from;
          bestRepeat = bestOffset == lastOffset;
        }
        candidate = chain[from];
      }
    }
    if (bestLength == 0) {
      insert(i);
      ++i;
      continue;
    }
    EmitToken(out, p + literalStart, i - literalStart, bestLength, bestOffset, bestRepeat);
    for (std::size_t j = i; j < i + bestLength; ++j) insert(j);
    i += bestLength;
    literalStart = i;
    lastOffset = bestOffset;
  }
  if (literalStart < size) EmitToken(out, p + literalStart, size - literalStart, 0, 0, false);
  // Never worse than the text as one literal run.
  const std::size_t plain = 1 + (size >= 3 ? VarintSize(static_cast<std::uint32_t>(size - 3)) : 0) + size;
  if (out->size() - begin > plain) {
    out->resize(begin);
    EmitToken(out, p, size, 0, 0, false);
  }
}

bool UnpackText(const std::uint8_t* data, std::size_t size, std::size_t limit, std::string* text) {
  text->clear();
  PayloadReader in(data, size);
  std::size_t lastOffset = 0;
  while (in.remaining() != 0) {
    std::uint8_t token = 0;
    in.GetByte(&token);
    const std::uint32_t l = token >> 6;
    const std::uint32_t m = (token >> 1) & 31;
    const bool repeat = (token & 1) != 0;
    if ((l == 0 && m == 0) || (m == 0 && repeat)) return false;
    std::uint64_t literals = l;
    if (l == 3) {
      std::uint32_t extra = 0;
      if (!in.GetVarint(&extra)) return false;
      literals = 3 + static_cast<std::uint64_t>(extra);
    }
    if (literals > in.remaining() || literals > limit - text->size()) return false;
    text->append(reinterpret_cast<const char*>(in.position()), static_cast<std::size_t>(literals));
    in.Skip(static_cast<std::size_t>(literals));
    if (m == 0) continue;
    std::uint64_t length = m + 2;
    if (m == kLongMatch) {
      std::uint32_t extra = 0;
      if (!in.GetVarint(&extra)) return false;
      length = 33 + static_cast<std::uint64_t>(extra);
    }
    std::size_t offset = lastOffset;
    if (!repeat) {
      std::uint32_t given = 0;
      if (!in.GetVarint(&given)) return false;
      offset = given;
    }
    if (offset == 0 || offset > text->size() || length > limit - text->size()) return false;
    // Byte by byte: a match may overlap what it writes.
    std::size_t from = text->size() - offset;
    for (std::uint64_t k = 0; k < length; ++k) text->push_back((*text)[from++]);
    lastOffset = offset;
  }
  return true;
}

}  // namespace tolmek::link::wire
