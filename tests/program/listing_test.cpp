/*
 * Checks the text that a program listing shows for single steps and for the file header, character
 * by character. One table pairs step records with their complete expected lines, and one loop
 * formats each record with a shared name table and compares. The other tests cover reading a step
 * from a stored block by row, padding the header name, and the ends of the number ranges that may
 * show a name. Names go in as GBK, while the results are compared directly with plain literals, so
 * the cases also cover the conversion on the way out.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "io/io_name_table.h"
#include "program/listing.h"
#include "tests/support/records.h"
#include "text/gbk.h"

namespace tolmek::program {
namespace {

using testing::Rec;

// Default names, with a few own names so that a name can be told from the
// numbered fallback.
io::IoNameTable Names() {
  // Inputs 3 and 40 lie on either side of the unlisted gap from 24 to 31, so both listed input
  // ranges have a name that differs from the default.
  io::IoNameTable names;
  names.SetInputName(3, text::Utf8ToGbk("料檢"));
  names.SetInputName(40, text::Utf8ToGbk("門檢"));
  names.SetInputName(100, text::Utf8ToGbk("不列"));  // has a slot, but listings show 100 as a number
  // Output 0 is encoded as 1 for ON and 0 for OFF, so this name also shows that a zero parameter
  // means a real output. An empty place is -10 or -11.
  names.SetOutputName(0, text::Utf8ToGbk("吹氣"));
  names.SetOutputName(33, text::Utf8ToGbk("夾緊"));
  // 96 is the first number past the listed outputs, so its line must read 輸出96 although a name is
  // stored here.
  names.SetOutputName(96, text::Utf8ToGbk("不列"));
  // Numbers left unset keep their default name. In a wait, input 95 lists as its default 輸入95 and
  // the unlisted 96 as 输入96, which differ in the first character. In a jump the fallback is
  // spelled 輸入100 like a default, so there only an own name proves that the table was used.
  return names;
}

// One row of the table: a record, the machine and position it is listed for, and the whole
// resulting line.
struct Case {
  const char* what;
  // Five axes hide B and four hide both A and B, even when the record's mask selects them.
  int axes;
  // Counted from 0, while the line shows row + 1 with at least three digits: 0 gives 001 and 999
  // gives 1000.
  int row;
  InstructionRecord record;
  // Blanks count, also at the end, and they are not uniform: MoveOutput gives 輸出:-1狀態:ON without a
  // blank but 輸出:10 狀態:OFF with one. Types 0, 13, 21 and -1 expect an empty string, without even a
  // line number.
  std::string line;
};

const std::vector<Case>& Cases() {
  // Several parameters are packed. In an axis mask 0xC00 lists A and B and 0x400 lists B alone;
  // TapeCheck's mask 5 has bits 0 and 2 set and lists axes 1 and 3. An output switch is ten times
  // the output plus its state, so 331 is output 33 ON, with its delay five parameters later. 5e10f
  // is held as 49999998976, giving output 4999999897 and remainder 6, which lists as ON. Start
  // angles of 90045 split by 1000 into 90 and 45, and appear only with 幅寬優先.
  static const std::vector<Case> cases = {
      // Move
      {"move XYZ, no U", 4, 0, Rec(1, {1, 2, 3, 0, 50, 0, 0xE000}), "001 移動     速度:50.000% X:1.000 Y:2.000 Z:3.000 "},
      {"move all six", 6, 1, Rec(1, {1, 2, 3, 90, 25, 1, 0xFC00, 4, 5}),
       "002 移動     速度:25.000% X:1.000 Y:2.000 Z:3.000 U(逆時針):90.000 A:4.000 B:5.000 "},
      {"move on five axes hides B", 5, 1, Rec(1, {1, 2, 3, 90, 25, 1, 0xFC00, 4, 5}),
       "002 移動     速度:25.000% X:1.000 Y:2.000 Z:3.000 U(逆時針):90.000 A:4.000 "},
      {"move on four axes hides A and B", 4, 1, Rec(1, {1, 2, 3, 90, 25, 1, 0xFC00, 4, 5}),
       "002 移動     速度:25.000% X:1.000 Y:2.000 Z:3.000 U(逆時針):90.000 "},
      {"U clockwise", 6, 2, Rec(1, {0, 0, 0, 45.5, 10, -1, 0x1000}), "003 移動     速度:10.000% U(順時針):45.500 "},
      {"U decided by direction, not by mask", 6, 2, Rec(1, {0, 0, 0, 45.5, 10, 1, 0}),
       "003 移動     速度:10.000% U(逆時針):45.500 "},
      {"U direction not exactly 1", 6, 2, Rec(1, {0, 0, 0, 45.5, 10, 0.5f, 0x1000}), "003 移動     速度:10.000% "},
      {"U direction not exactly -1", 6, 2, Rec(1, {0, 0, 0, 45.5, 10, -1.0001f, 0x1000}), "003 移動     速度:10.000% "},
      // WaitInput: names in the listed ranges, numbers elsewhere, -1 skipped
      {"wait inputs", 6, 3, Rec(2, {3, -1, 40, 100, 24}), "004 等待輸入 料檢 門檢 输入100 输入24 "},
      {"wait default name", 6, 3, Rec(2, {95, 96, -1, -1, -1}), "004 等待輸入 輸入95 输入96 "},
      // Wind
      {"wind width first", 6, 4, Rec(3, {100, 0.25f, 90, 80, 0, 0, 10, 0.5f, 0.25f, 90045}),
       "005 繞線     總圈數:100.0 線徑:0.2500 停止角度:90.0 速度:80.000% 繞線方向:逆時針 "
       "繞線方式:幅寬優先 幅寬:10.00 加速時間:0.500 減速時間:0.250 起繞空轉:90° 換向倒角:45°"},
      {"wind equal stacking", 6, 4, Rec(3, {100, 0.25f, 90, 80, 1, 1, 12, 0.5f, 0.25f, 90045}),
       "005 繞線     總圈數:100.0 線徑:0.2500 停止角度:90.0 速度:80.000% 繞線方向:順時針 "
       "繞線方式:同數疊繞 單層圈數:12.00 加速時間:0.500 減速時間:0.250"},
      {"wind unequal stacking", 6, 4, Rec(3, {1, 0.1f, 0, 5, 1, 2, 7, 0, 0, 0}),
       "005 繞線     總圈數:1.0 線徑:0.1000 停止角度:0.0 速度:5.000% 繞線方向:順時針 "
       "繞線方式:異數疊繞 奇層圈數:7.00 加速時間:0.000 減速時間:0.000"},
      // WrapPin
      {"wrap pin", 6, 5, Rec(4, {3, 0.5f, 45, 60, 1, 0, 1, 2, 3}),
       "006 纏腳     圈數:3 間隔:0.500 角度:45.0 速度:60.000% 纏腳方向:垂直/順時針 X軸圓心:1.000 Y軸圓心:2.000 "
       "Z軸圓心:3.000"},
      {"wrap pin horizontal ccw", 6, 5, Rec(4, {2, 0, 0, 0, 0, 1, 0, 0, 0}),
       "006 纏腳     圈數:2 間隔:0.000 角度:0.0 速度:0.000% 纏腳方向:水平/逆時針 X軸圓心:0.000 Y軸圓心:0.000 "
       "Z軸圓心:0.000"},
      // Output
      {"output, no outputs", 6, 6, Rec(5, {-10, -11, -10, -11, -10, 1, 2, 3, 4, 5}), "007 輸出     "},
      {"output names and numbers", 6, 6, Rec(5, {331, 90, 1, 0, 960, 0.5f, 1, 0, 0.25f, 2}),
       "007 輸出     夾緊 ON 0.50秒 輸出9 OFF 1.00秒 吹氣 ON 0.00秒 吹氣 OFF 0.25秒 輸出96 OFF 2.00秒 "},
      // SetVariable
      {"variable direct", 6, 7, Rec(6, {2, -1, 0, 3.5f}), "008 變量賦值 變量2=3.50"},
      {"variable plus", 6, 7, Rec(6, {1, 2, 0, 4}), "008 變量賦值 變量1=變量2+4.00"},
      {"variable minus", 6, 7, Rec(6, {1, 2, 1, 4}), "008 變量賦值 變量1=變量2-4.00"},
      {"variable times", 6, 7, Rec(6, {1, 2, 2, 4}), "008 變量賦值 變量1=變量2*4.00"},
      {"variable divide", 6, 7, Rec(6, {1, 2, 3, 4}), "008 變量賦值 變量1=變量2/4.00"},
      {"variable other operator", 6, 7, Rec(6, {1, 0, 9, -4}), "008 變量賦值 變量1=變量0/-4.00"},
      {"operator compared as a float", 6, 7, Rec(6, {1, 2, 0.5f, 4}), "008 變量賦值 變量1=變量2/4.00"},
      {"source not exactly -1", 6, 7, Rec(6, {1, -1.5f, 1, 4}), "008 變量賦值 變量1=變量-1-4.00"},
      // Pause, Delay, SpindlePosition, Loop
      {"pause on", 6, 8, Rec(7, {1}), "009 暫停     暫停有效"},
      {"pause off", 6, 8, Rec(7, {0}), "009 暫停     暫停無效"},
      {"delay", 6, 9, Rec(8, {0.1f}), "010 延時     時間:0.10秒 "},
      {"spindle", 6, 10, Rec(9, {-90, 50}), "011 主軸定位 主軸相對移動度數:-90.0 速度:50.0% "},
      {"loop", 6, 11, Rec(10, {2, 5}), "012 循環     循環起始行:002 循環次數:05 "},
      // Jump
      {"jump always", 6, 12, Rec(11, {0, 7}), "013 條件跳轉 無條件跳轉到行:007"},
      {"jump variable =", 6, 12, Rec(11, {1, 12, 3, 2.5f, 0}), "013 條件跳轉 變量3=2.50 跳轉行號:012"},
      {"jump variable !=", 6, 12, Rec(11, {1, 12, 3, 2.5f, 1}), "013 條件跳轉 變量3!=2.50 跳轉行號:012"},
      {"jump variable >", 6, 12, Rec(11, {1, 12, 3, 2.5f, 2}), "013 條件跳轉 變量3>2.50 跳轉行號:012"},
      {"jump variable <", 6, 12, Rec(11, {1, 12, 3, 2.5f, 3}), "013 條件跳轉 變量3<2.50 跳轉行號:012"},
      {"jump variable >=", 6, 12, Rec(11, {1, 12, 3, 2.5f, 4}), "013 條件跳轉 變量3>=2.50 跳轉行號:012"},
      {"jump variable other", 6, 12, Rec(11, {1, 12, 3, 2.5f, 8}), "013 條件跳轉 變量3<=2.50 跳轉行號:012"},
      {"jump comparison compared as a float", 6, 12, Rec(11, {1, 12, 3, 2.5f, 1.5f}),
       "013 條件跳轉 變量3<=2.50 跳轉行號:012"},
      {"jump condition truncated", 6, 12, Rec(11, {1.9f, 12, 3, 2.5f, 2}), "013 條件跳轉 變量3>2.50 跳轉行號:012"},
      {"jump named input high", 6, 12, Rec(11, {2, 7, 40, 1}), "013 條件跳轉 門檢=高電平 跳轉行號:007"},
      {"jump numbered input low", 6, 12, Rec(11, {2, 7, 100, 0}), "013 條件跳轉 輸入100=低電平 跳轉行號:007"},
      {"jump other condition tests input", 6, 12, Rec(11, {5, 7, 24, 0.5f}), "013 條件跳轉 輸入24=低電平 跳轉行號:007"},
      // SyncRun
      {"sync", 6, 13, Rec(12, {3, 9}), "014 同步運行 同步起始行:003 同步結束行:009 "},
      // No instruction
      {"type 13", 6, 14, Rec(13, {1, 2, 3}), ""},
      {"type 0", 6, 14, Rec(0, {1}), ""},
      {"type 21", 6, 14, Rec(21, {1}), ""},
      {"type negative", 6, 14, Rec(-1, {1}), ""},
      // WireBreakCheck
      {"wire none", 6, 15, Rec(14, {-1, 0}), "016 斷線檢測 輸入:-1 報警有效電平:高電平有效 "},
      {"wire named", 6, 15, Rec(14, {3, 1}), "016 斷線檢測 輸入:料檢 報警有效電平:低電平有效 "},
      {"wire numbered", 6, 15, Rec(14, {24, 1}), "016 斷線檢測 輸入:24 報警有效電平:低電平有效 "},
      // SingleOutput
      {"single output numbered", 6, 16, Rec(15, {8, 1, 0.5f, 3}), "017 單點輸出 輸出:08 狀態:ON 延時:0.50秒 输入:料檢 "},
      {"single output none", 6, 16, Rec(15, {-1, 0, 0, -1}), "017 單點輸出 輸出:-1 狀態:OFF 延時:0.00秒 输入:-1 "},
      {"single output named", 6, 16, Rec(15, {33, 0, 1, 30}), "017 單點輸出 輸出:夾緊 狀態:OFF 延時:1.00秒 输入:30 "},
      // MoveAB
      {"AB on six", 6, 17, Rec(16, {10, 20, 30, 0, 0xC00}), "018 擴展AB軸 速度:30.000% A:10.000 B:20.000 "},
      {"AB on five", 5, 17, Rec(16, {10, 20, 30, 0, 0xC00}), "018 擴展AB軸 速度:30.000% A:10.000 "},
      {"AB on four", 4, 17, Rec(16, {10, 20, 30, 0, 0xC00}), "018 擴展AB軸 速度:30.000% "},
      {"AB only B ticked", 6, 17, Rec(16, {10, 20, 30, 0, 0x400}), "018 擴展AB軸 速度:30.000% B:20.000 "},
      // CallFile, End
      {"call", 6, 18, Rec(17, {3}), "019 文件調用 調用文件ID:03 "},
      {"end", 6, 19, Rec(18, {}), "020 程序結束"},
      {"last step numbered 1000", 6, 999, Rec(18, {}), "1000 程序結束"},
      // TapeCheck
      {"tape on both edges", 6, 20, Rec(19, {1, 100, 0, 0}), "021 包膠檢測 開啟檢測 脉衝計數方式:上升沿+下降沿"},
      {"tape on rising", 6, 20, Rec(19, {1, 100, 1, 0}), "021 包膠檢測 開啟檢測 脉衝計數方式:上升沿"},
      {"tape on falling", 6, 20, Rec(19, {1, 100, 2, 0}), "021 包膠檢測 開啟檢測 脉衝計數方式:下降沿"},
      {"tape off channels", 6, 20, Rec(19, {0, 100, 0, 5}), "021 包膠檢測 關閉檢測 報警脉衝數:100 檢測軸號: 1 3"},
      {"tape off channel 16", 6, 20, Rec(19, {0, 65535, 0, 0x8000}),
       "021 包膠檢測 關閉檢測 報警脉衝數:65535 檢測軸號: 16"},
      // Whole numbers beyond the int range show their own digits.
      {"jump to 5e9", 6, 12, Rec(11, {0, 5e9f}), "013 條件跳轉 無條件跳轉到行:5000000000"},
      {"jump to -5e9", 6, 12, Rec(11, {0, -5e9f}), "013 條件跳轉 無條件跳轉到行:-5000000000"},
      {"jump on a variable beyond the int range", 6, 12, Rec(11, {1, 5e9f, 3e9f, 2.5f, 0}),
       "013 條件跳轉 變量3000000000=2.50 跳轉行號:5000000000"},
      {"jump on an input beyond the int range", 6, 12, Rec(11, {2, 4e9f, 5e9f, 1}),
       "013 條件跳轉 輸入5000000000=高電平 跳轉行號:4000000000"},
      {"jump to NaN is line 0", 6, 12, Rec(11, {0, std::numeric_limits<float>::quiet_NaN()}),
       "013 條件跳轉 無條件跳轉到行:000"},
      {"jump beyond 64 bits shows the nearest end", 6, 12, Rec(11, {0, 1e30f}),
       "013 條件跳轉 無條件跳轉到行:9223372036854775807"},
      {"loop of 1e10", 6, 11, Rec(10, {3e9f, 1e10f}), "012 循環     循環起始行:3000000000 循環次數:10000000000 "},
      {"wind start angles beyond the int range", 6, 4, Rec(3, {1, 0.1f, 0, 5, 0, 0, 7, 0, 0, 5000000512.0f}),
       "005 繞線     總圈數:1.0 線徑:0.1000 停止角度:0.0 速度:5.000% 繞線方向:逆時針 "
       "繞線方式:幅寬優先 幅寬:7.00 加速時間:0.000 減速時間:0.000 起繞空轉:5000000° 換向倒角:512°"},
      {"wrap of 1e10 turns", 6, 5, Rec(4, {1e10f, 0, 0, 0, 0, 0, 0, 0, 0}),
       "006 纏腳     圈數:10000000000 間隔:0.000 角度:0.0 速度:0.000% 纏腳方向:水平/順時針 X軸圓心:0.000 "
       "Y軸圓心:0.000 Z軸圓心:0.000"},
      {"sync beyond the int range", 6, 13, Rec(12, {3e9f, 4e9f}), "014 同步運行 同步起始行:3000000000 同步結束行:4000000000 "},
      {"call a file id of 5e9", 6, 18, Rec(17, {5e9f}), "019 文件調用 調用文件ID:5000000000 "},
      {"variables beyond the int range", 6, 7, Rec(6, {3e9f, 5e9f, 0, 1}), "008 變量賦值 變量3000000000=變量5000000000+1.00"},
      {"wait an input beyond the int range", 6, 3, Rec(2, {5e9f, -1, -1, -1, -1}), "004 等待輸入 输入5000000000 "},
      {"wire input beyond the int range", 6, 15, Rec(14, {5e9f, 0}), "016 斷線檢測 輸入:5000000000 報警有效電平:高電平有效 "},
      {"single output beyond the int range", 6, 16, Rec(15, {5e9f, 1, 0, 4e9f}),
       "017 單點輸出 輸出:5000000000 狀態:ON 延時:0.00秒 输入:4000000000 "},
      {"output beyond the int range", 6, 6, Rec(5, {5e10f, -10, -10, -10, -10, 0.5f, 0, 0, 0, 0}),
       "007 輸出     輸出4999999897 ON 0.50秒 "},  // the float nearest 5e10 is 49999998976
      {"tape alarm pulses of 1e10", 6, 20, Rec(19, {0, 1e10f, 0, 1}), "021 包膠檢測 關閉檢測 報警脉衝數:10000000000 檢測軸號: 1"},
      // MoveOutput: the "%" before 秒 prints nothing, a blank follows 秒
      {"move output none", 6, 21, Rec(20, {50, 20, -1, 1, 40, 0.1f}),
       "022 移動輸出 速度:40.000% 加減速時間:0.100秒 B:50.000 IO輸出座標:20.000 輸出:-1狀態:ON "},
      {"move output numbered", 6, 21, Rec(20, {-5, 2.5f, 10, 0, 100, 0}),
       "022 移動輸出 速度:100.000% 加減速時間:0.000秒 B:-5.000 IO輸出座標:2.500 輸出:10 狀態:OFF "},
      {"move output named", 6, 21, Rec(20, {0, 0, 33, 1, 1, 1}),
       "022 移動輸出 速度:1.000% 加減速時間:1.000秒 B:0.000 IO輸出座標:0.000 輸出:夾緊 狀態:ON "},
  };
  // The cases beyond the int range need a 64-bit conversion with fixed results at its limits: NaN
  // gives 0 and 1e30 gives 9223372036854775807. Floats near 5e9 are 512 apart, so 5000000512 is
  // the next value after 5e9. A new case must use a number that a float can hold, or expect the
  // digits of the nearest one.
  return cases;
}

TEST(Listing, EveryTypeAndItsEdges) {
  const io::IoNameTable names = Names();
  for (const Case& c : Cases()) {
    // The label names the failing row, and since a failed EXPECT_EQ does not end the test, one run
    // reports every mismatch.
    EXPECT_EQ(FormatStep(c.record, c.row, c.axes, names), c.line) << c.what;
  }
}

// Lists steps by row from a block, which must give the same text as formatting the record itself.
// The block holds over 11000 floats, so it is allocated on the heap.
TEST(Listing, BlockRowsListLikeRecords) {
  const io::IoNameTable names = Names();
  auto block = std::make_unique<ProgramBlock>();
  block->SetStep(999, Rec(18, {}));
  block->SetStep(5, Rec(13, {}));
  EXPECT_EQ(FormatStep(*block, 999, 6, names), "1000 程序結束");
  // Row 5 does hold a record, but type 13 is no instruction. The empty result is the same as for a
  // row outside the table, so a caller cannot tell the two apart.
  EXPECT_EQ(FormatStep(*block, 5, 6, names), "");
  EXPECT_EQ(FormatStep(*block, 1000, 6, names), "");  // outside the table
}

// The name fills eight columns counted in GBK bytes, followed by one separating blank. 線圈 takes
// four bytes and so gets four blanks plus one; counted in UTF-8 it would take six and the columns
// would shift.
TEST(Listing, HeaderLinePadsTheNameInGbkBytes) {
  EXPECT_EQ(FormatHeaderLine(3, text::Utf8ToGbk("線圈"), 5), "文件號:03 文件名:線圈     指令數:005");
  EXPECT_EQ(FormatHeaderLine(1, "ABC", 0), "文件號:01 文件名:ABC      指令數:000");
  // The widths are only minimums: 200 and 1000 outgrow their two and three digits without being
  // cut, and an eight-byte name keeps just the separating blank.
  EXPECT_EQ(FormatHeaderLine(200, "COILTEST", 1000), "文件號:200 文件名:COILTEST 指令數:1000");
}

// Listed inputs are 0 to 23 and 32 to 95. The checks sit on both sides of each limit, where an
// off-by-one would show.
TEST(Listing, NamedRanges) {
  EXPECT_TRUE(IsListedInput(0));
  EXPECT_TRUE(IsListedInput(23));
  EXPECT_FALSE(IsListedInput(24));
  EXPECT_FALSE(IsListedInput(31));
  EXPECT_TRUE(IsListedInput(32));
  EXPECT_TRUE(IsListedInput(95));
  EXPECT_FALSE(IsListedInput(96));
  // The first output range already ends at 7, not at 23, so the input check cannot stand in for
  // this one.
  EXPECT_TRUE(IsListedOutput(7));
  EXPECT_FALSE(IsListedOutput(8));
  EXPECT_TRUE(IsListedOutput(32));
  EXPECT_FALSE(IsListedOutput(96));
}

}  // namespace
}  // namespace tolmek::program
