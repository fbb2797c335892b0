#pragma once
// Names for the cases of parameterised tests: a case's text made into a
// test name (letters, digits and single underscores), so that a failure
// says which case it was instead of printing the case's bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace tolmek::testing {

// "?modbus_reg(450)" -> "modbus_reg_450"; an empty result becomes "Empty".
inline std::string NameFromText(std::string_view text) {
  std::string name;
  for (char c : text) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (keep) {
      name.push_back(c);
    } else if (!name.empty() && name.back() != '_') {
      name.push_back('_');
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "Empty" : name;
}

// The same, led by the case's number, for tables whose texts may give one
// name twice: "3_modbus_reg_20_5".
inline std::string NumberedName(std::size_t index, std::string_view text) {
  return std::to_string(index) + "_" + NameFromText(text);
}

// The name generator of a case table whose cases carry their readable name
// in a member name: INSTANTIATE_TEST_SUITE_P(..., testing::CaseName{}).
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return std::string(info.param.name);
  }
};

}  // namespace tolmek::testing
