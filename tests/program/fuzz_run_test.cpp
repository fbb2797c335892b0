// A short, fixed run of the model's fuzz inputs inside the suite: random
// bytes and mutated valid files through the same code the fuzz targets run.
#include <gtest/gtest.h>

#include <random>

#include "fuzz/model/model_fuzz_entry.h"

namespace tolmek {
namespace {

// Makes a file whose length fits its step count: a full block with 1 to 1000 steps, or a bare
// header with none.
std::string ValidExchange(std::mt19937& rng, bool full) {
  auto block = std::make_unique<program::ProgramBlock>();
  block->InitHeader(6, "FUZZ");
  int steps = full ? static_cast<int>(rng() % 1000) + 1 : 0;
  block->setTotalLines(steps);
  std::uniform_real_distribution<float> value(-2000.0f, 2000.0f);
  for (int r = 0; r < steps; ++r) {
    // The types run from -1 to 21, so the numbers just outside the instruction range 1 to 20 turn
    // up as well.
    block->field(0, r) = static_cast<float>(rng() % 23) - 1.0f;
    // About two values in three are whole numbers, since many fields hold codes, rows or ids. The
    // rest keep their fractions.
    for (int c = 1; c <= 10; ++c) block->field(c, r) = rng() % 3 ? std::floor(value(rng)) : value(rng);
  }
  return program::EncodeExchange(*block, full ? program::kBlockFloats : program::kHeaderFloats);
}

void Mutate(std::string& bytes, std::mt19937& rng) {
  // An empty string has to leave here, because the index below is taken modulo the size.
  if (bytes.empty()) return;
  int flips = 1 + static_cast<int>(rng() % 16);
  // The same byte can be hit twice or get its old value back, so a mutated file may still be
  // valid.
  for (int i = 0; i < flips; ++i) bytes[rng() % bytes.size()] = static_cast<char>(rng());
}

const std::uint8_t* Data(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

TEST(ModelFuzzRun, ExchangeFiles) {
  // The seed is fixed, so a failing input turns up again on the next run with the same build.
  std::mt19937 rng(20261222);
  for (int i = 0; i < 60; ++i) {
    // Every fourth round uses the bare header file and the others a full one.
    std::string bytes = ValidExchange(rng, i % 4 != 0);
    fuzz::ExchangeFileInput(Data(bytes), bytes.size());
    Mutate(bytes, rng);
    // Keep the magic now and then so that mutations reach the listing.
    if (i % 2) std::memcpy(bytes.data(), "\x60\x9B\xAA\x48", 4);
    fuzz::ExchangeFileInput(Data(bytes), bytes.size());
    // Up to 49999 bytes, so the noise can be shorter or longer than a full file of 44048.
    std::string noise(rng() % 50000, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    fuzz::ExchangeFileInput(Data(noise), noise.size());
  }
}

TEST(ModelFuzzRun, NamesFilesAndJson) {
  std::mt19937 rng(1748);
  io::IoNameTable table;
  std::string valid = io::EncodeNamesFile(io::MakeNamesHeader(6), table.inputArea(), table.outputArea());
  for (int i = 0; i < 300; ++i) {
    std::string bytes = valid;
    Mutate(bytes, rng);
    // This can cut the file short or lengthen it with zero bytes.
    if (i % 3 == 0) bytes.resize(rng() % 2000);
    fuzz::NamesFileInput(Data(bytes), bytes.size());
    std::vector<float> block = io::DefaultNamesBlock(6);
    // The same input function also gets the names block as raw float bytes, 4 per float.
    std::string asBytes(reinterpret_cast<const char*>(block.data()), block.size() * 4);
    Mutate(asBytes, rng);
    fuzz::NamesFileInput(Data(asBytes), asBytes.size());

    std::string json = R"({"name": "X", "steps": [{"type": 1, "params": [0.5, -0, 1e3, "nan:0x7fc00000"]}]})";
    Mutate(json, rng);
    fuzz::JsonInput(Data(json), json.size());
  }
}

// Field texts: numbers with and without exponents, cut and mutated, among
// letters and blanks.
TEST(ModelFuzzRun, FieldNumbers) {
  std::mt19937 rng(3141);
  const char* samples[] = {"1.5e3", "-1234.567", " +.5E-2mm", "1e39", "-4e38", "3.4028234e38", "1e-46",
                         "0x1p3", "inf", "nan", "00012.e+0004", "9999999999999999999999999999999999999999"};
  const std::string alphabet = "0123456789.+-eE xinfa\t";
  for (int i = 0; i < 3000; ++i) {
    std::string text = samples[rng() % std::size(samples)];
    // The modulus is size + 1, so the text may be kept whole or cut down to nothing.
    if (i % 3 == 0) text.resize(rng() % (text.size() + 1));
    const int edits = static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      const char c = alphabet[rng() % alphabet.size()];
      // An empty text has no character to replace, and the modulo by its size would be a division
      // by zero, so it takes the insert branch.
      if (!text.empty() && rng() % 2) {
        text[rng() % text.size()] = c;
      } else {
        // Here size + 1 lets the new character go after the last one too.
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(rng() % (text.size() + 1)), c);
      }
    }
    fuzz::NumberInput(Data(text), text.size());
  }
}

}  // namespace
}  // namespace tolmek
