/*
 * Lists, dumps and builds program exchange files without a link, and puts the dat subcommands on
 * the command line. AddDatCommands binds the operands to one DatCommand, the callback of the
 * parsed subcommand sets its kind, and RunDatCommand dispatches on that. Dump turns a ProgramBlock
 * into JSON and Build turns such JSON back into a block, so FloatValue and ReadFloat, like Record
 * and ReadRecord, must stay mirror images of each other. Floats are compared and carried by their
 * bits, so that negative zeros and NaN payloads can survive the round trip.
 */
#include "tools/dat_command.h"
#include "tools/dat_preview.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/io_name_table.h"
#include "io/io_names_storage.h"
#include "program/exchange_file.h"
#include "program/listing.h"
#include "program/program_block.h"
#include "text/gbk.h"
#include "text/json.h"
#include "tools/terminal_text.h"
#include "cli/command_line.h"

namespace tolmek::tools {
namespace {

using program::ProgramBlock;
using program::ProgramHeader;
using text::Json;

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;
// 67,108,864 bytes; an input of exactly this size is still read.
constexpr std::size_t kMaxJsonBytes = 64u << 20;

// Floats in JSON: the shortest text that reads back to the same float,
// "-0.0" for negative zero; infinities and NaNs, which JSON has no numbers
// for, as the strings "inf", "-inf" and "nan:0x7fc00000" (the NaN's bit
// pattern, so that its payload survives).
text::JsonDocument FloatValue(float value) {
  if (std::isnan(value)) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    char hex[16];
    // Prefix and eight zero-padded digits make 14 characters, the exact length ReadFloat asks for,
    // and fit hex with the terminator.
    std::snprintf(hex, sizeof hex, "nan:0x%08x", bits);
    return hex;
  }
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  return value;
}

// Takes the spellings FloatValue writes. A number is converted straight from its JSON text to
// float, without a double in between that could round twice, and has to be used up whole; one out
// of float range, such as 1e999, is refused. On false, value may already have been overwritten, so
// callers must give up what they were filling.
bool ReadFloat(const Json& j, float& value) {
  if (j.kind == Json::Kind::Number) {
    const char* first = j.text.data();
    const char* last = first + j.text.size();
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    return ec == std::errc() && ptr == last;
  }
  if (j.kind != Json::Kind::String) return false;
  if (j.text == "inf") { value = INFINITY; return true; }
  if (j.text == "-inf") { value = -INFINITY; return true; }
  if (j.text.size() == 14 && j.text.compare(0, 6, "nan:0x") == 0) {
    std::uint32_t bits = 0;
    auto [ptr, ec] = std::from_chars(j.text.data() + 6, j.text.data() + 14, bits, 16);
    if (ec != std::errc() || ptr != j.text.data() + 14) return false;
    std::memcpy(&value, &bits, 4);
    // Bits that are no NaN are refused: nan:0x3f800000 would be 1.0, which has to be written as a
    // number.
    return std::isnan(value);
  }
  return false;
}

// With == a NaN would differ from itself and -0.0 would equal 0.0; comparing the bytes avoids
// both.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, 4) == 0; }

// Returns false when the file cannot be opened, fails while being read or is longer than limit;
// bytes may then hold a part of it.
bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bytes.clear();
  char buffer[65536];
  std::size_t n;
  bool ok = true;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    // Checked before the append, so bytes never grows past limit.
    if (bytes.size() + n > limit) { ok = false; break; }
    bytes.append(buffer, n);
  }
  // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
  if (std::ferror(file)) ok = false;
  std::fclose(file);
  return ok;
}

// Reads an exchange file as the viewer does; when refused, prints the
// viewer's message with the file and the reason.
bool LoadExchange(const char* command, const std::string& path, ProgramBlock& block, std::uint32_t& floats,
                  std::ostream& err) {
  program::ExchangeRead read = program::ReadExchangeFile(path, block);
  if (!read.ok) {
    err << "tolmekctl dat " << command << ": " << program::RefusalText(path, read) << "\n";
    return false;
  }
  // Set only on success. Dump needs the count to tell a file with rows from one that holds the
  // header alone.
  floats = read.floats;
  return true;
}

// ---- list ----

int List(const DatCommand& c, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> file = c.file;
  const std::optional<std::string> namesFile =
      c.namesFile.empty() ? std::nullopt : std::optional<std::string>(c.namesFile);
  const int axes = c.axes;
  auto names = std::make_unique<io::IoNameTable>();
  // A bad names file only brings a warning on err; the listing still follows and the exit code
  // does not change.
  if (namesFile && !io::ReadNamesFile(*namesFile, *names)) {
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be examined is reported as not
    // existing.
    const bool there = std::filesystem::exists(*namesFile, ec);
    err << "tolmekctl dat list: " << *namesFile << (there ? " is not a valid names file" : " does not exist")
        << "; listing with the default names\n";
  }

  auto block = std::make_unique<ProgramBlock>();
  std::uint32_t floats = 0;
  if (!LoadExchange("list", *file, *block, floats, err)) return kExitRefused;
  int steps = program::StepCountOf(block->totalLines());
  std::string line;
  for (int r = 0; r < steps; ++r) {
    // AppendStep adds to the string, so the step before has to be cleared out first.
    line.clear();
    program::AppendStep(line, block->Step(r), r, axes, *names);
    line = TerminalText(line);  // the names of a names file from anywhere
    // Added after TerminalText, so that the line's own end does not pass through it.
    line.push_back('\n');
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  // Flushed before the state is tested, so that output failing only when the buffer is written out
  // still gives exit code 1.
  out.flush();
  return out ? kExitOk : kExitRefused;
}

// ---- dump ----

text::JsonDocument Record(const ProgramBlock& block, int r, bool withRow) {
  text::JsonDocument record = text::JsonDocument::object();
  // Records in steps are placed by their position in the array; only those in unusedRows need
  // their row number.
  if (withRow) record["row"] = r;
  record["type"] = FloatValue(block.field(0, r));
  text::JsonDocument& params = record["params"] = text::JsonDocument::array();
  for (int c = 1; c < program::kRecordFields; ++c) params.push_back(FloatValue(block.field(c, r)));
  return record;
}

// A row holding just a -0.0 is not blank: its bytes differ from the zeros BuildBlock starts with,
// so it has to be dumped.
bool RowIsBlank(const ProgramBlock& block, int r) {
  for (int c = 0; c < program::kRecordFields; ++c)
    if (!SameBits(block.field(c, r), 0.0f)) return false;
  return true;
}

// Writes the header values, the steps and whatever else the file holds that Build could not derive
// from them. The file flag is not dumped, as BuildBlock sets it itself.
int Dump(const DatCommand& c, std::ostream& out, std::ostream& err) {
  auto block = std::make_unique<ProgramBlock>();
  std::uint32_t floats = 0;
  if (!LoadExchange("dump", c.file, *block, floats, err)) return kExitRefused;

  text::JsonDocument doc = text::JsonDocument::object();
  std::string name = block->Name();
  doc["name"] = text::GbkToUtf8(name);
  // Name floats that the name alone would not give back (values that are
  // not plain bytes, or bytes after the end of the name) are kept as well.
  float canonical[ProgramHeader::kNameFloats];
  program::EncodeName(name, canonical);
  // The name is encoded afresh and compared float by float with the header; one differing bit
  // makes Dump keep all the name floats.
  bool plainName = true;
  for (int i = 0; i < ProgramHeader::kNameFloats; ++i)
    if (!SameBits(canonical[i], block->header(ProgramHeader::kName + i))) plainName = false;
  if (!plainName) {
    text::JsonDocument& nameFloats = doc["nameFloats"] = text::JsonDocument::array();
    for (int i = 0; i < ProgramHeader::kNameFloats; ++i)
      nameFloats.push_back(FloatValue(block->header(ProgramHeader::kName + i)));
  }
  doc["version"] = FloatValue(block->header(ProgramHeader::kFileVersion));
  doc["axisCount"] = FloatValue(block->header(ProgramHeader::kFileAxisNum));
  // The raw header float, while the length of steps is the whole number StepCountOf makes of it.
  doc["stepCount"] = FloatValue(block->totalLines());
  int steps = program::StepCountOf(block->totalLines());
  text::JsonDocument& list = doc["steps"] = text::JsonDocument::array();
  for (int r = 0; r < steps; ++r) list.push_back(Record(*block, r, false));
  // Rows after the program that hold anything keep it in the file; they go
  // along so that a rebuilt file has the same bytes.
  if (floats == program::kBlockFloats) {
    text::JsonDocument rest = text::JsonDocument::array();
    // Starts right after the last step: with 3 steps, row 3 is the first one looked at.
    for (int r = steps; r < program::kMaxSteps; ++r)
      if (!RowIsBlank(*block, r)) rest.push_back(Record(*block, r, true));
    // The key is left out when all remaining rows are blank; BuildBlock treats it as optional.
    if (!rest.empty()) doc["unusedRows"] = std::move(rest);
  }
  const std::string json = text::WriteJson(doc);
  out.write(json.data(), static_cast<std::streamsize>(json.size()));
  out.flush();
  return out ? kExitOk : kExitRefused;
}

// ---- build ----

bool Fail(std::ostream& err, const std::string& message) {
  // Always returns false, so that a check can print its reason and leave in one return statement.
  err << "tolmekctl dat build: " << message << "\n";
  return false;
}

// Fills row r directly in block, so a refusal can leave the row half written. Both keys are
// required, and the rows named in messages count from 0.
bool ReadRecord(const Json& j, ProgramBlock& block, int r, std::ostream& err) {
  const Json* type = j.Find("type");
  const Json* params = j.Find("params");
  std::string where = "row " + std::to_string(r);
  if (!type || !params || params->kind != Json::Kind::Array) return Fail(err, where + ": needs type and params");
  if (params->items.size() != 10) return Fail(err, where + ": params needs ten values");
  if (!ReadFloat(*type, block.field(0, r))) return Fail(err, where + ": type is not a float");
  // Field 0 is the type, so params is shifted by one: its first item goes to field 1, its tenth to
  // field 10.
  for (int c = 1; c <= 10; ++c)
    if (!ReadFloat(params->items[c - 1], block.field(c, r)))
      return Fail(err, where + ": parameter " + std::to_string(c) + " is not a float");
  return true;
}

// Fills block from the JSON and sets floats to the length the file is to have. Header values come
// first, because stepCount decides how many steps are expected and where unused rows may begin.
// After false the block is partly filled and must not be written.
bool BuildBlock(const Json& doc, const std::string& outputPath, ProgramBlock& block, std::uint32_t& floats,
                std::ostream& err) {
  if (doc.kind != Json::Kind::Object) return Fail(err, "the document is not an object");
  // Rows and header floats the JSON does not mention stay +0.0, which is what lets Dump leave
  // blank rows out. It has to precede the file flag, which it would wipe.
  block.floats.fill(0.0f);
  block.header(ProgramHeader::kFileFlag) = contract::kProgramFileMagic;
  struct HeaderField {
    const char* key;
    int index;
  } fields[] = {{"version", ProgramHeader::kFileVersion},
                {"axisCount", ProgramHeader::kFileAxisNum},
                {"stepCount", ProgramHeader::kTotalLines}};
  for (const HeaderField& f : fields) {
    const Json* j = doc.Find(f.key);
    if (!j || !ReadFloat(*j, block.header(f.index))) return Fail(err, std::string(f.key) + " missing or not a float");
  }
  float lines = block.totalLines();
  // Written as a negated range so that a NaN, for which both comparisons are false, is refused
  // before StepCountOf sees it.
  if (!(lines >= 0.0f && lines < static_cast<float>(program::kMaxSteps + 1)))
    return Fail(err, "stepCount must lie within 0 to 1000");
  int steps = program::StepCountOf(lines);

  const Json* list = doc.Find("steps");
  if (!list || list->kind != Json::Kind::Array) return Fail(err, "steps missing or not an array");
  // Both have to be changed together when the JSON is edited: three records with a stepCount of 2
  // are refused.
  if (list->items.size() != static_cast<std::size_t>(steps))
    return Fail(err, "steps holds " + std::to_string(list->items.size()) + " records, stepCount says " +
                         std::to_string(steps));
  for (int r = 0; r < steps; ++r)
    if (!ReadRecord(list->items[r], block, r, err)) return false;

  // A program with stepCount 0 becomes a file of the header alone; any count above 0 writes the
  // whole block, rows after the steps included.
  floats = lines > 0.0f ? program::kBlockFloats : program::kHeaderFloats;
  if (const Json* rest = doc.Find("unusedRows")) {
    if (rest->kind != Json::Kind::Array) return Fail(err, "unusedRows is not an array");
    // An empty unusedRows array is accepted here; only actual rows would have no place in a file
    // of the header alone.
    if (!rest->items.empty() && floats == program::kHeaderFloats)
      return Fail(err, "a program without steps has no rows to keep");
    for (const Json& j : rest->items) {
      const Json* row = j.Find("row");
      // Stays or becomes -1 when row is missing, no number or not plainly whole (5.0 stops at the
      // point); the range check below then refuses it, since steps is at least 0.
      int r = -1;
      if (row && row->kind == Json::Kind::Number) {
        auto [ptr, ec] = std::from_chars(row->text.data(), row->text.data() + row->text.size(), r);
        if (ec != std::errc() || ptr != row->text.data() + row->text.size()) r = -1;
      }
      // With 3 steps row 2 is refused, as it would overwrite a step, and row 3 is accepted. If a
      // row is given twice, the later record replaces the earlier one.
      if (r < steps || r >= program::kMaxSteps) return Fail(err, "unusedRows: row must lie after the steps, below 1000");
      if (!ReadRecord(j, block, r, err)) return false;
    }
  }

  // The name inside is the output file's own name; stored name floats are
  // taken over only when they spell that same name.
  std::string name = program::ExchangeNameOf(outputPath);
  // The "name" key of the JSON is not read, so editing it changes nothing; the output path
  // decides.
  block.SetName(name);
  if (const Json* nameFloats = doc.Find("nameFloats")) {
    if (nameFloats->kind != Json::Kind::Array || nameFloats->items.size() != ProgramHeader::kNameFloats)
      return Fail(err, "nameFloats needs eight values");
    // Read into a separate array, so the name just set stays in place unless the stored floats
    // prove to match it.
    float given[ProgramHeader::kNameFloats];
    for (int i = 0; i < ProgramHeader::kNameFloats; ++i)
      if (!ReadFloat(nameFloats->items[i], given[i])) return Fail(err, "nameFloats holds a value that is not a float");
    // If the stored floats decode to A, building to A.dat restores them bit by bit, while building
    // to B.dat keeps the plain floats of B.
    if (program::DecodeName(given) == name)
      for (int i = 0; i < ProgramHeader::kNameFloats; ++i) block.header(ProgramHeader::kName + i) = given[i];
  }
  return true;
}

// Reads, parses, fills and validates before the output is touched, so refused JSON leaves an
// existing output file as it was.
int Build(const DatCommand& c, std::ostream& err) {
  const std::optional<std::string> input = c.file;
  const std::optional<std::string> output = c.output;
  std::string bytes;
  if (!ReadWholeFile(*input, kMaxJsonBytes, bytes)) {
    err << "tolmekctl dat build: cannot read " << *input << "\n";
    return kExitRefused;
  }
  Json doc;
  std::string problem;
  if (!text::ParseJson(bytes, doc, problem)) {
    err << "tolmekctl dat build: " << *input << ": " << problem << "\n";
    return kExitRefused;
  }
  auto block = std::make_unique<ProgramBlock>();
  std::uint32_t floats = 0;
  if (!BuildBlock(doc, *output, *block, floats, err)) return kExitRefused;
  // The check takes a size in bytes, and floats counts values of 4 bytes each.
  if (!program::IsValidExchange(floats * 4u, *block)) {
    err << "tolmekctl dat build: " << program::kMsgBadFormat << "\n";
    return kExitRefused;
  }
  if (!program::WriteExchangeBytes(*output, program::EncodeExchange(*block, floats))) {
    err << "tolmekctl dat build: cannot write " << *output << "\n";
    return kExitRefused;
  }
  return kExitOk;
}

}  // namespace

// The options and callbacks keep references to c, so c has to live until app has finished parsing.
void AddDatCommands(CLI::App& app, DatCommand& c) {
  auto* dat = app.add_subcommand("dat", "Work on program exchange files (.dat): list, dump, build and preview "
                                        "them without a link, or export one from the controller");
  // Exactly one subcommand has to be given. That is also why list, dump and build can share
  // c.file.
  dat->require_subcommand(1);
  // The callback runs only when its subcommand was parsed. It takes kind by copy, since the
  // parameter is gone by then, and c by reference.
  const auto choose = [&c](CLI::App* sub, DatCommand::Kind kind) {
    sub->callback([&c, kind] {
      c.kind = kind;
      c.chosen = true;
    });
  };
  const auto axes = cli::AxisCount();

  choose(AddDatExportCommand(*dat, c.exportArgs), DatCommand::Kind::kExport);

  auto* list = dat->add_subcommand("list", "Print the program listing of FILE");
  list->add_option("FILE", c.file, "the exchange file")->required();
  list->add_option("--axes", c.axes, "the machine's axis count (6 unless given)")->check(axes);
  list->add_option("--names", c.namesFile, "an IO names file to name the inputs and outputs with")
      ->type_name("NAMESFILE");
  choose(list, DatCommand::Kind::kList);

  auto* dump = dat->add_subcommand("dump", "Print FILE as JSON, every float exactly");
  dump->add_option("FILE", c.file, "the exchange file")->required();
  choose(dump, DatCommand::Kind::kDump);

  auto* build = dat->add_subcommand("build", "Write the exchange file FILE.dat from the JSON of dat dump");
  build->add_option("JSONFILE", c.file, "the JSON description")->required();
  build->add_option("-o", c.output, "the exchange file to write")->required()->type_name("FILE.dat");
  choose(build, DatCommand::Kind::kBuild);

  // Does what choose does; the operands of preview land in c.preview and leave c.file and c.axes
  // alone.
  AddDatPreviewCommand(*dat, c.preview)->callback([&c] {
    c.kind = DatCommand::Kind::kPreview;
    c.chosen = true;
  });
}

int RunDatCommand(const DatCommand& c, std::ostream& out, std::ostream& err) {
  switch (c.kind) {
    case DatCommand::Kind::kList: return List(c, out, err);
    case DatCommand::Kind::kDump: return Dump(c, out, err);
    case DatCommand::Kind::kBuild: return Build(c, err);
    case DatCommand::Kind::kPreview: return RunDatPreview(c.preview, out, err);
    case DatCommand::Kind::kExport:
      // Export is reached here only without a link; with one, RunDatExport does the work.
      err << "tolmekctl dat export: needs --eth ADDR or --com N\n";
      return kExitUsage;
  }
  return kExitUsage;
}

int RunDatCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"", "tolmekctl"};
  cli::Describe(app, "tolmekctl");
  DatCommand c;
  AddDatCommands(app, c);
  // The parser expects a program name in front: dat dump A.dat becomes the four words tolmekctl
  // dat dump A.dat.
  std::vector<const char*> args{"tolmekctl"};
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  // A value means that the run is over, and is its exit code; without one, c is filled and the
  // command can run.
  if (const auto exit = cli::Parse(app, static_cast<int>(args.size()), args.data(), out, err)) return *exit;
  return RunDatCommand(c, out, err);
}

}  // namespace tolmek::tools
