#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/lookup/operator.h"

namespace tovrel {

// The operator table of "operators.json": which operator owns an AS number or a hostname, and
// whose subsidiary it is. An immutable value once parsed; the pointers it hands out point into
// the table and stay valid as long as the table does.
class OperatorTable {
  public:
    struct HostnameMatch {
        const Operator* op = nullptr;
        std::string suffix;
    };

    // Throws FormatError with the table's fixed messages. Every parent chain is known to end
    // at an operator without a parent once this returns.
    static OperatorTable parse(std::string_view text);

    // The operators in file order.
    const std::vector<Operator>& operators() const { return m_operators; }

    const Operator* byId(int64_t id) const;
    // nullptr when no operator owns the AS number.
    const Operator* byAsn(int64_t number) const;
    // The longest listed suffix that the hostname equals or ends with after a dot, ignoring case.
    std::optional<HostnameMatch> byHostname(std::string_view hostname) const;
    // The topmost operator above op (op itself when it has no parent); its hqCountry is the
    // jurisdiction of everything below it.
    const Operator& resolveParent(const Operator& op) const;

  private:
    OperatorTable() = default;

    std::vector<Operator> m_operators;
    std::unordered_map<int64_t, size_t> m_indexById;
    std::unordered_map<int64_t, size_t> m_indexByAsn;
    // (suffix, operator index), longest suffix first.
    std::vector<std::pair<std::string, size_t>> m_suffixes;
};

}  // namespace tovrel
