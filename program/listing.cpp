#include "program/listing.h"

#include "link/contract.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>

#include "text/format.h"
#include "text/gbk.h"
#include "text/number.h"
#include "text/translation.h"

namespace tolmek::program {
namespace {

// Integer placeholders receive the parameter truncated toward zero, as a
// whole number of 64 bits: a jump to 5e9 or a loop of 1e10 shows its own
// digits, not the end of the int range. (NaN gives 0; beyond the 64-bit
// range the nearest end.)
long long I(float v) { return text::TruncateToInt64(v); }
double D(float v) { return static_cast<double>(v); }

// The listing's texts keep their printf form ("%03d", "%d", "%02d"); each
// integer conversion of a text is given the long long length here, so that
// every number passed to it is a long long. Other conversions stay.
std::string Wide(const char* format) {
  std::string out;
  for (const char* p = format; *p != '\0'; ++p) {
    out.push_back(*p);
    if (*p != '%') continue;
    ++p;
    if (*p == '%') {
      out.push_back('%');
      continue;
    }
    while (*p != '\0' && std::strchr("-+ #0123456789.", *p) != nullptr) out.push_back(*p++);
    if (*p == '\0') break;
    if (*p == 'd' || *p == 'i') out += "ll";
    out.push_back(*p);
  }
  return out;
}

// An integer argument as the long long its widened conversion takes.
template <typename T>
auto Widened(T value) {
  if constexpr (std::is_integral_v<T>) {
    return static_cast<long long>(value);
  } else {
    return value;
  }
}

// AppendFormat with the integer conversions of format widened (Wide) and
// every integer argument made a long long to match.
template <typename... Args>
void AppendFormat(std::string& out, const char* format, Args... args) {
  text::AppendFormat(out, Wide(format).c_str(), Widened(args)...);
}

// Whether n, a truncated parameter, is a listed input or output.
bool ListedInput(long long n) { return n >= 0 && n <= INT_MAX && IsListedInput(static_cast<int>(n)); }
bool ListedOutput(long long n) { return n >= 0 && n <= INT_MAX && IsListedOutput(static_cast<int>(n)); }

// n is a listed input or output.
void AppendInputName(std::string& out, const io::IoNameTable& names, long long n) {
  out.append(names.InputNameUtf8(static_cast<int>(n)));
}
void AppendOutputName(std::string& out, const io::IoNameTable& names, long long n) {
  out.append(names.OutputNameUtf8(static_cast<int>(n)));
}

void Move(std::string& out, const InstructionRecord& s, int line, int axisCount) {
  using F = MoveFields;
  AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 移動     速度:%.3f%% "), line, D(s.para(F::speed)));
  long long mask = I(s.para(F::axisMask));
  int axes = std::min(axisCount, 6);
  for (int j = 0; j < axes; ++j) {
    switch (j) {
      case 0:
        if (mask & kAxisX) AppendFormat(out, "X:%.3f ", D(s.para(F::x)));
        break;
      case 1:
        if (mask & kAxisY) AppendFormat(out, "Y:%.3f ", D(s.para(F::y)));
        break;
      case 2:
        if (mask & kAxisZ) AppendFormat(out, "Z:%.3f ", D(s.para(F::z)));
        break;
      case 3:
        // U is decided by its direction alone.
        if (s.para(F::uDirection) == 1.0f) AppendFormat(out, text::Tr("tolmek::program::Listing", "U(逆時針):%.3f "), D(s.para(F::u)));
        else if (s.para(F::uDirection) == -1.0f) AppendFormat(out, text::Tr("tolmek::program::Listing", "U(順時針):%.3f "), D(s.para(F::u)));
        break;
      case 4:
        if (mask & kAxisA) AppendFormat(out, "A:%.3f ", D(s.para(F::a)));
        break;
      case 5:
        if (mask & kAxisB) AppendFormat(out, "B:%.3f ", D(s.para(F::b)));
        break;
    }
  }
}

void WaitInput(std::string& out, const InstructionRecord& s, int line, const io::IoNameTable& names) {
  AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 等待輸入 "), line);
  for (int k = WaitInputFields::input1; k <= WaitInputFields::input5; ++k) {
    long long n = I(s.para(k));
    if (n < 0) continue;
    if (ListedInput(n)) {
      AppendInputName(out, names, n);
      out.push_back(' ');
    } else {
      AppendFormat(out, text::Tr("tolmek::program::Listing", "输入%d "), n);
    }
  }
}

void Wind(std::string& out, const InstructionRecord& s, int line) {
  using F = WindFields;
  AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 繞線     "), line);
  AppendFormat(out, text::Tr("tolmek::program::Listing", "總圈數:%.1f 線徑:%.4f 停止角度:%.1f 速度:%.3f%% "), D(s.para(F::totalTurns)),
               D(s.para(F::wireDiameter)), D(s.para(F::stopAngle)), D(s.para(F::spindleSpeed)));
  // Only exactly 0 reads as counterclockwise; every other value is shown as clockwise.
  out.append(s.para(F::windDirection) == 0.0f ? text::Tr("tolmek::program::Listing", "繞線方向:逆時針 ") : text::Tr("tolmek::program::Listing", "繞線方向:順時針 "));
  double layer = D(s.para(F::layerValue)), accel = D(s.para(F::accelTime)), decel = D(s.para(F::decelTime));
  // The mode is compared as a float without truncation: anything other than exactly 0 or 1, such
  // as 0.5, takes the last branch. The same layerValue field is labelled as a width, as turns per
  // layer or as turns of the odd layers, depending on the mode.
  float mode = s.para(F::windMode);
  if (mode == 0.0f) {
    AppendFormat(out, text::Tr("tolmek::program::Listing", "繞線方式:幅寬優先 幅寬:%.2f 加速時間:%.3f 減速時間:%.3f"), layer, accel, decel);
    // startAngles is shown in this mode only. A stored 90045 splits into 90 and 45 degrees.
    StartAngles angles = SplitStartAngles(s.para(F::startAngles));
    AppendFormat(out, text::Tr("tolmek::program::Listing", " 起繞空轉:%d° 換向倒角:%d°"), angles.idleAngle, angles.chamferAngle);
  } else if (mode == 1.0f) {
    AppendFormat(out, text::Tr("tolmek::program::Listing", "繞線方式:同數疊繞 單層圈數:%.2f 加速時間:%.3f 減速時間:%.3f"), layer, accel, decel);
  } else {
    AppendFormat(out, text::Tr("tolmek::program::Listing", "繞線方式:異數疊繞 奇層圈數:%.2f 加速時間:%.3f 減速時間:%.3f"), layer, accel, decel);
  }
}

void WrapPin(std::string& out, const InstructionRecord& s, int line) {
  using F = WrapPinFields;
  // The turns are printed with %.0f, which rounds instead of truncating: 2.7 appears as 3, where a
  // parameter passed through I() would appear as 2.
  AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 纏腳     圈數:%.0f 間隔:%.3f 角度:%.1f 速度:%.3f%% "), line, D(s.para(F::turns)),
               D(s.para(F::spacing)), D(s.para(F::angle)), D(s.para(F::speed)));
  out.append(s.para(F::wrapPlane) == 0.0f ? text::Tr("tolmek::program::Listing", "纏腳方向:水平/") : text::Tr("tolmek::program::Listing", "纏腳方向:垂直/"));
  out.append(s.para(F::rotation) == 0.0f ? text::Tr("tolmek::program::Listing", "順時針 ") : text::Tr("tolmek::program::Listing", "逆時針 "));
  AppendFormat(out, text::Tr("tolmek::program::Listing", "X軸圓心:%.3f Y軸圓心:%.3f Z軸圓心:%.3f"), D(s.para(F::centerX)), D(s.para(F::centerY)),
               D(s.para(F::centerZ)));
}

void Output(std::string& out, const InstructionRecord& s, int line, const io::IoNameTable& names) {
  AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 輸出     "), line);
  for (int k = 0; k < contract::kStepSlots; ++k) {
    long long v = I(s.para(OutputFields::output1 + k));
    long long port = v / 10;
    if (port < 0) continue;
    if (ListedOutput(port)) {
      AppendOutputName(out, names, port);
      out.push_back(' ');
    } else {
      AppendFormat(out, text::Tr("tolmek::program::Listing", "輸出%d "), port);
    }
    double delay = D(s.para(OutputFields::delay1 + k));
    if (v % 10 != 0) AppendFormat(out, text::Tr("tolmek::program::Listing", "ON %.2f秒 "), delay);
    else AppendFormat(out, text::Tr("tolmek::program::Listing", "OFF %.2f秒 "), delay);
  }
}

void SetVariable(std::string& out, const InstructionRecord& s, int line) {
  using F = SetVariableFields;
  AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 變量賦值 變量%d="), line, I(s.para(F::targetVar)));
  double value = D(s.para(F::value));
  // A source of exactly -1 means that a constant is assigned, and the operator is then ignored.
  // Otherwise the line reads as a calculation: target 3, source 4, operator 2 and value 1.5 end in
  // "變量3=變量4*1.50".
  if (s.para(F::sourceVar) == -1.0f) {
    AppendFormat(out, "%.2f", value);
    return;
  }
  AppendFormat(out, text::Tr("tolmek::program::Listing", "變量%d"), I(s.para(F::sourceVar)));
  // The operator is compared as the float it is: 0.5 is none of 0, 1, 2.
  const float op = s.para(F::operator_);
  // Division is the fallback for every operator value that is not exactly 0, 1 or 2.
  const char* piece = op == 0.0f ? "+%.2f" : op == 1.0f ? "-%.2f" : op == 2.0f ? "*%.2f" : "/%.2f";
  AppendFormat(out, piece, value);
}

void Jump(std::string& out, const InstructionRecord& s, int line, const io::IoNameTable& names) {
  using F = JumpFields;
  AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 條件跳轉 "), line);
  long long target = I(s.para(F::targetLine));
  long long condition = I(s.para(F::condition));
  if (condition == 0) {
    AppendFormat(out, text::Tr("tolmek::program::Listing", "無條件跳轉到行:%03d"), target);
    return;
  }
  long long subject = I(s.para(F::subject));
  if (condition == 1) {
    double operand = D(s.para(F::operand));
    // Unlike the condition, the comparison is compared as the float it is.
    const float comparison = s.para(F::comparison);
    const char* format = comparison == 0.0f   ? text::Tr("tolmek::program::Listing", "變量%d=%.2f 跳轉行號:%03d")
                         : comparison == 1.0f ? text::Tr("tolmek::program::Listing", "變量%d!=%.2f 跳轉行號:%03d")
                         : comparison == 2.0f ? text::Tr("tolmek::program::Listing", "變量%d>%.2f 跳轉行號:%03d")
                         : comparison == 3.0f ? text::Tr("tolmek::program::Listing", "變量%d<%.2f 跳轉行號:%03d")
                         : comparison == 4.0f ? text::Tr("tolmek::program::Listing", "變量%d>=%.2f 跳轉行號:%03d")
                                              : text::Tr("tolmek::program::Listing", "變量%d<=%.2f 跳轉行號:%03d");
    AppendFormat(out, format, subject, operand, target);
    return;
  }
  bool high = I(s.para(F::operand)) != 0;
  if (ListedInput(subject)) {
    AppendInputName(out, names, subject);
    AppendFormat(out, high ? text::Tr("tolmek::program::Listing", "=高電平 跳轉行號:%03d") : text::Tr("tolmek::program::Listing", "=低電平 跳轉行號:%03d"), target);
  } else {
    AppendFormat(out, high ? text::Tr("tolmek::program::Listing", "輸入%d=高電平 跳轉行號:%03d") : text::Tr("tolmek::program::Listing", "輸入%d=低電平 跳轉行號:%03d"), subject, target);
  }
}

void WireBreakCheck(std::string& out, const InstructionRecord& s, int line, const io::IoNameTable& names) {
  using F = WireBreakCheckFields;
  AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 斷線檢測 "), line);
  long long n = I(s.para(F::input));
  if (n < 0) {
    out.append(text::Tr("tolmek::program::Listing", "輸入:-1 "));
  } else if (ListedInput(n)) {
    out.append(text::Tr("tolmek::program::Listing", "輸入:"));
    AppendInputName(out, names, n);
    out.push_back(' ');
  } else {
    AppendFormat(out, text::Tr("tolmek::program::Listing", "輸入:%02d "), n);
  }
  out.append(s.para(F::alarmLevel) == 0.0f ? text::Tr("tolmek::program::Listing", "報警有效電平:高電平有效 ") : text::Tr("tolmek::program::Listing", "報警有效電平:低電平有效 "));
}

// "輸出:-1 " / "輸出:<name> " / "輸出:%02d "; MoveOutput writes its -1 without the blank.
void OutputPiece(std::string& out, long long n, const io::IoNameTable& names, const char* none) {
  if (n < 0) {
    out.append(none);
  } else if (ListedOutput(n)) {
    out.append(text::Tr("tolmek::program::Listing", "輸出:"));
    AppendOutputName(out, names, n);
    out.push_back(' ');
  } else {
    AppendFormat(out, text::Tr("tolmek::program::Listing", "輸出:%02d "), n);
  }
}

void SingleOutput(std::string& out, const InstructionRecord& s, int line, const io::IoNameTable& names) {
  using F = SingleOutputFields;
  AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 單點輸出 "), line);
  OutputPiece(out, I(s.para(F::output)), names, text::Tr("tolmek::program::Listing", "輸出:-1 "));
  out.append(s.para(F::state) != 0.0f ? text::Tr("tolmek::program::Listing", "狀態:ON ") : text::Tr("tolmek::program::Listing", "狀態:OFF "));
  AppendFormat(out, text::Tr("tolmek::program::Listing", "延時:%.2f秒 "), D(s.para(F::delay)));
  long long n = I(s.para(F::input));
  if (n < 0) {
    out.append(text::Tr("tolmek::program::Listing", "输入:-1 "));
  } else if (ListedInput(n)) {
    out.append(text::Tr("tolmek::program::Listing", "输入:"));
    AppendInputName(out, names, n);
    out.push_back(' ');
  } else {
    AppendFormat(out, text::Tr("tolmek::program::Listing", "输入:%02d "), n);
  }
}

void MoveAB(std::string& out, const InstructionRecord& s, int line, int axisCount) {
  using F = MoveABFields;
  AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 擴展AB軸 速度:%.3f%% "), line, D(s.para(F::speed)));
  long long mask = I(s.para(F::axisMask));
  if (4 < axisCount && (mask & kAxisA)) AppendFormat(out, "A:%.3f ", D(s.para(F::a)));
  if (5 < axisCount && (mask & kAxisB)) AppendFormat(out, "B:%.3f ", D(s.para(F::b)));
}

void TapeCheck(std::string& out, const InstructionRecord& s, int line) {
  using F = TapeCheckFields;
  float on = s.para(F::detectOn);
  if (on == 1.0f) {
    AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 包膠檢測 開啟檢測 "), line);
    float mode = s.para(F::countMode);
    if (mode == 0.0f) out.append(text::Tr("tolmek::program::Listing", "脉衝計數方式:上升沿+下降沿"));
    else if (mode == 1.0f) out.append(text::Tr("tolmek::program::Listing", "脉衝計數方式:上升沿"));
    else if (mode == 2.0f) out.append(text::Tr("tolmek::program::Listing", "脉衝計數方式:下降沿"));
  } else if (on == 0.0f) {
    AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 包膠檢測 關閉檢測 報警脉衝數:%d 檢測軸號:"), line, I(s.para(F::alarmPulses)));
    const auto mask = static_cast<unsigned long long>(I(s.para(F::channelMask)));
    for (int b = 0; b < 16; ++b)
      if (mask & (1ull << b)) AppendFormat(out, " %d", b + 1);
  } else {
    // Never written by the instruction page: only the number and the name.
    AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 包膠檢測 "), line);
  }
}

void MoveOutput(std::string& out, const InstructionRecord& s, int line, const io::IoNameTable& names) {
  using F = MoveOutputFields;
  AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 移動輸出 速度:%.3f%% 加減速時間:%.3f秒 "), line, D(s.para(F::speed)),
               D(s.para(F::rampTime)));
  // B is printed unconditionally: this step has no axis mask, and the function is not given the
  // axis count.
  AppendFormat(out, "B:%.3f ", D(s.para(F::bTarget)));
  AppendFormat(out, text::Tr("tolmek::program::Listing", "IO輸出座標:%.3f "), D(s.para(F::switchPosition)));
  OutputPiece(out, I(s.para(F::output)), names, text::Tr("tolmek::program::Listing", "輸出:-1"));
  out.append(s.para(F::state) != 0.0f ? text::Tr("tolmek::program::Listing", "狀態:ON ") : text::Tr("tolmek::program::Listing", "狀態:OFF "));
}

}  // namespace

// Numbers between the low and the high range are not listed, and the formatters then print the
// number instead of looking up a name.
bool IsListedInput(int n) {
  return (n >= 0 && n <= contract::kListedInputLowLast) ||
         (n >= contract::kListedIoHighFirst && n <= contract::kListedIoHighLast);
}
// The high range is shared with the inputs; only the end of the low range is separate.
bool IsListedOutput(int n) {
  return (n >= 0 && n <= contract::kListedOutputLowLast) ||
         (n >= contract::kListedIoHighFirst && n <= contract::kListedIoHighLast);
}

// r counts from 0 and the printed line number from 1, so r = 0 gives "001". The text is added to
// whatever out already holds.
void AppendStep(std::string& out, const InstructionRecord& s, int r, int axisCount, const io::IoNameTable& names) {
  auto type = InstructionTypeOf(s.type());
  // A code that names no instruction appends nothing, not even the line number, so the caller gets
  // an empty text for such a step.
  if (!type) return;
  const int line = r + 1;
  switch (*type) {
    case InstructionType::Move: Move(out, s, line, axisCount); break;
    case InstructionType::WaitInput: WaitInput(out, s, line, names); break;
    case InstructionType::Wind: Wind(out, s, line); break;
    case InstructionType::WrapPin: WrapPin(out, s, line); break;
    case InstructionType::Output: Output(out, s, line, names); break;
    case InstructionType::SetVariable: SetVariable(out, s, line); break;
    case InstructionType::Pause:
      AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 暫停     "), line);
      out.append(s.para(PauseFields::pauseEnabled) != 0.0f ? text::Tr("tolmek::program::Listing", "暫停有效") : text::Tr("tolmek::program::Listing", "暫停無效"));
      break;
    case InstructionType::Delay:
      AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 延時     時間:%.2f秒 "), line, D(s.para(DelayFields::seconds)));
      break;
    case InstructionType::SpindlePosition:
      AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 主軸定位 主軸相對移動度數:%.1f 速度:%.1f%% "), line,
                   D(s.para(SpindlePositionFields::relativeDegrees)), D(s.para(SpindlePositionFields::speed)));
      break;
    case InstructionType::Loop:
      AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 循環     循環起始行:%03d 循環次數:%02d "), line, I(s.para(LoopFields::startLine)),
                   I(s.para(LoopFields::count)));
      break;
    case InstructionType::Jump: Jump(out, s, line, names); break;
    case InstructionType::SyncRun:
      AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 同步運行 同步起始行:%03d 同步結束行:%03d "), line, I(s.para(SyncRunFields::startLine)),
                   I(s.para(SyncRunFields::endLine)));
      break;
    // InstructionTypeOf never returns this value; the case keeps the switch complete without a
    // default, so that compilers can warn when a new type has no branch.
    case InstructionType::Reserved13: break;
    case InstructionType::WireBreakCheck: WireBreakCheck(out, s, line, names); break;
    case InstructionType::SingleOutput: SingleOutput(out, s, line, names); break;
    case InstructionType::MoveAB: MoveAB(out, s, line, axisCount); break;
    case InstructionType::CallFile:
      AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 文件調用 調用文件ID:%02d "), line, I(s.para(CallFileFields::fileId)));
      break;
    case InstructionType::End: AppendFormat(out, text::Tr("tolmek::program::Listing", "%03d 程序結束"), line); break;
    case InstructionType::TapeCheck: TapeCheck(out, s, line); break;
    case InstructionType::MoveOutput: MoveOutput(out, s, line, names); break;
  }
}

std::string FormatStep(const InstructionRecord& record, int r, int axisCount, const io::IoNameTable& names) {
  std::string out;
  // Room for a typical line in one allocation; longer text still fits because the string grows.
  out.reserve(192);
  AppendStep(out, record, r, axisCount, names);
  return out;
}

std::string FormatStep(const ProgramBlock& block, int r, int axisCount, const io::IoNameTable& names) {
  // Checked before the block is read, so a row outside 0 to kMaxSteps - 1 yields an empty text.
  // The overload that takes a record does not check r, which there only sets the line number.
  if (r < 0 || r >= kMaxSteps) return {};
  return FormatStep(block.Step(r), r, axisCount, names);
}

std::string FormatHeaderLine(int fileId, std::string_view gbkName, int stepCount) {
  std::string out;
  AppendFormat(out, text::Tr("tolmek::program::Listing", "文件號:%02d 文件名:"), fileId);
  out.append(text::GbkToUtf8(gbkName));
  // The padding counts GBK bytes, not UTF-8 bytes: two Chinese characters are 4 bytes in GBK but 6
  // in UTF-8, and get 4 blanks. The size test is needed because 8 - size() is unsigned and would
  // wrap to a huge count for longer names.
  if (gbkName.size() < 8) out.append(8 - gbkName.size(), ' ');
  AppendFormat(out, text::Tr("tolmek::program::Listing", " 指令數:%03d"), stepCount);
  return out;
}

}  // namespace tolmek::program
