#include "link/wire_pack.h"

#include <array>
#include <cmath>
#include <cstring>

#include "link/wire_codec.h"

namespace tolmek::link::wire {

namespace {

void AppendVarint(std::vector<std::uint8_t>* out, std::uint32_t v) {
  if (v < 0x80) {
    out->push_back(static_cast<std::uint8_t>(v));
    return;
  }
  std::uint8_t bytes[5];
  out->insert(out->end(), bytes, bytes + WriteVarint(bytes, v));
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

// Floats count as equal by their bits, so 0 and -0 are two runs.
std::size_t RunOf(const float* floats, std::size_t i, std::size_t count) {
  const std::uint32_t first = Bits(floats[i]);
  std::size_t j = i + 1;
  while (j < count && Bits(floats[j]) == first) ++j;
  return j - i;
}

struct DecimalRun {
  std::uint32_t scale = 0;
  std::size_t length = 0;
  std::size_t bytes = 0;  // the run's packed size
};

// The longest run of decimals at scale s from i.
DecimalRun DecimalRunAt(const float* floats, std::size_t i, std::size_t count, std::uint32_t s) {
  DecimalRun run;
  run.scale = s;
  std::size_t payload = 0;
  std::size_t j = i;
  while (j < count) {
    if (j > i) {
      const std::size_t same = RunOf(floats, j, count);
      if ((Bits(floats[j]) == 0 && same >= kBreakZeros) || same >= kBreakRepeat) break;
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
      : floats_(floats), count_(count), out_(out) {}

  void Pack() {
    std::size_t i = 0;
    while (i < count_) {
      const std::size_t same = RunOf(floats_, i, count_);
      if (Bits(floats_[i]) == 0) {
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
        const DecimalRun run = DecimalRunAt(floats_, i, count_, s);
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

const std::string_view kTextPreset =
    "?g_fileflag,g_filevesion,g_fileaxisnum,g_totallines,g_curfilename(0),g_curfilename(1),g_curfilename(2),"
    "g_curfilename(3),g_curfilename(4),g_curfilename(5),g_curfilename(6),g_curfilename(7)"
    "?g_curfileid?g_atype(?g_apara1(?g_apara2(?g_apara3(?g_apara4(?g_apara5(?g_apara6(?g_apara7(?g_apara8("
    "?g_apara9(?g_apara10(),?modbus_reg(?modbus_ieee(?modbus_string(?modbus_bit(?MPOS(";

namespace {

constexpr std::size_t kHashSize = std::size_t{1} << kHashBits;

// The working tables of PackText, kept from text to text so that packing
// allocates nothing once they have grown to the largest text: the buffer
// always starts with the preset, and the chains of the preset positions
// whose three bytes lie inside the preset never change.
struct TextPackTables {
  std::vector<std::uint8_t> buffer;  // the preset, then the text
  std::vector<std::int32_t> head;    // hash -> last position
  std::vector<std::int32_t> chain;   // position -> the position before with its hash
  std::vector<std::int32_t> presetHead;

  TextPackTables() : head(kHashSize, -1), chain(kTextPreset.size(), -1), presetHead(kHashSize, -1) {
    buffer.assign(kTextPreset.begin(), kTextPreset.end());
    for (std::size_t at = 0; at + kMinMatch <= kTextPreset.size(); ++at) {
      const std::uint32_t h = Hash3(buffer.data() + at);
      chain[at] = presetHead[h];
      presetHead[h] = static_cast<std::int32_t>(at);
    }
  }
};

}  // namespace

void PackText(const char* text, std::size_t size, std::vector<std::uint8_t>* out) {
  if (size == 0) return;
  const std::size_t begin = out->size();
  thread_local TextPackTables tables;
  // The preset and the text in one buffer; positions count from the preset.
  std::vector<std::uint8_t>& buffer = tables.buffer;
  buffer.resize(kTextPreset.size() + size);
  std::memcpy(buffer.data() + kTextPreset.size(), text, size);
  const std::uint8_t* p = buffer.data();
  const std::size_t end = buffer.size();
  std::vector<std::int32_t>& head = tables.head;
  std::vector<std::int32_t>& chain = tables.chain;
  head = tables.presetHead;
  if (chain.size() < end) chain.resize(end, -1);
  const auto insert = [&](std::size_t at) {
    if (at + kMinMatch > end) return;
    const std::uint32_t h = Hash3(p + at);
    chain[at] = head[h];
    head[h] = static_cast<std::int32_t>(at);
  };
  const auto matchLength = [&](std::size_t at, std::size_t from) {
    std::size_t n = 0;
    while (at + n < end && p[from + n] == p[at + n]) ++n;
    return n;
  };
  // The last preset positions hash bytes of the text too.
  for (std::size_t j = kTextPreset.size() - (kMinMatch - 1); j < kTextPreset.size(); ++j) insert(j);

  struct Match {
    std::size_t length = 0;
    std::size_t offset = 0;
    bool repeat = false;
    long score = 0;  // bytes saved: the length less what the offset costs
  };
  std::size_t lastOffset = 0;
  const auto best = [&](std::size_t at) {
    Match m;
    if (lastOffset != 0 && lastOffset <= at) {
      const std::size_t length = matchLength(at, at - lastOffset);
      if (length >= kMinMatch) m = {length, lastOffset, true, static_cast<long>(length)};
    }
    if (at + kMinMatch > end) return m;
    std::int32_t candidate = head[Hash3(p + at)];
    for (int step = 0; candidate >= 0 && step < kChainSteps; ++step) {
      const std::size_t from = static_cast<std::size_t>(candidate);
      const std::size_t length = matchLength(at, from);
      const std::size_t offset = at - from;
      const bool repeat = offset == lastOffset;
      const long score =
          static_cast<long>(length) - (repeat ? 0 : static_cast<long>(VarintSize(static_cast<std::uint32_t>(offset))));
      if (length >= kMinMatch && score > m.score) m = {length, offset, repeat, score};
      candidate = chain[from];
    }
    return m;
  };

  std::size_t literalStart = kTextPreset.size();
  std::size_t i = kTextPreset.size();
  while (i < end) {
    const Match here = best(i);
    // Worth a match only when it saves more than a byte, and not when the
    // match one byte later saves clearly more (the byte goes as a literal).
    if (here.score < 2 || (i + 1 < end && best(i + 1).score > here.score + 1)) {
      insert(i);
      ++i;
      continue;
    }
    EmitToken(out, p + literalStart, i - literalStart, here.length, here.offset, here.repeat);
    for (std::size_t j = i; j < i + here.length; ++j) insert(j);
    i += here.length;
    literalStart = i;
    lastOffset = here.offset;
  }
  if (literalStart < end) EmitToken(out, p + literalStart, end - literalStart, 0, 0, false);
  // Never worse than the text as one literal run.
  const std::size_t plain = 1 + (size >= 3 ? VarintSize(static_cast<std::uint32_t>(size - 3)) : 0) + size;
  if (out->size() - begin > plain) {
    out->resize(begin);
    EmitToken(out, p + kTextPreset.size(), size, 0, 0, false);
  }
}

bool UnpackText(const std::uint8_t* data, std::size_t size, std::size_t limit, std::string* text) {
  // Written after the preset, which matches may reach into.
  std::string& out = *text;
  out.assign(kTextPreset.data(), kTextPreset.size());
  const std::size_t base = kTextPreset.size();
  PayloadReader in(data, size);
  std::size_t lastOffset = 0;
  bool ok = true;
  while (ok && in.remaining() != 0) {
    std::uint8_t token = 0;
    in.GetByte(&token);
    const std::uint32_t l = token >> 6;
    const std::uint32_t m = (token >> 1) & 31;
    const bool repeat = (token & 1) != 0;
    if ((l == 0 && m == 0) || (m == 0 && repeat)) {
      ok = false;
      break;
    }
    std::uint64_t literals = l;
    if (l == 3) {
      std::uint32_t extra = 0;
      if (!in.GetVarint(&extra)) {
        ok = false;
        break;
      }
      literals = 3 + static_cast<std::uint64_t>(extra);
    }
    if (literals > in.remaining() || literals > limit - (out.size() - base)) {
      ok = false;
      break;
    }
    out.append(reinterpret_cast<const char*>(in.position()), static_cast<std::size_t>(literals));
    in.Skip(static_cast<std::size_t>(literals));
    if (m == 0) continue;
    std::uint64_t length = m + 2;
    if (m == kLongMatch) {
      std::uint32_t extra = 0;
      if (!in.GetVarint(&extra)) {
        ok = false;
        break;
      }
      length = 33 + static_cast<std::uint64_t>(extra);
    }
    std::size_t offset = lastOffset;
    if (!repeat) {
      std::uint32_t given = 0;
      if (!in.GetVarint(&given)) {
        ok = false;
        break;
      }
      offset = given;
    }
    if (offset == 0 || offset > out.size() || length > limit - (out.size() - base)) {
      ok = false;
      break;
    }
    // Byte by byte: a match may overlap what it writes.
    std::size_t from = out.size() - offset;
    for (std::uint64_t k = 0; k < length; ++k) out.push_back(out[from++]);
    lastOffset = offset;
  }
  if (!ok) {
    out.clear();
    return false;
  }
  out.erase(0, base);
  return true;
}

}  // namespace tolmek::link::wire
