/*
 * Reads typed values out of a parsed table and reports what does not fit, so a caller can carry on
 * after a bad value. The typed getters ask lookup for the value, which reports a missing required
 * key, and then judge the type themselves; integerIn and numberIn put a range check on top.
 * Reports go through problem into one ContentReport, which the entries made by child and element
 * share while they lengthen the path. An entry refers to its value instead of owning it, so the
 * table must outlive the entries made from it.
 */
#include "Content/TableEntry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace content {

using engine::Value;

// The file and path are owned, so child can pass a path it has just built; report and value stay
// references.
TableEntry::TableEntry(ContentReport& report, std::string file, std::string path, const Value& value)
    : report_(report), file_(std::move(file)), path_(std::move(path)), value_(value) {}

// Below "2/levels" the key "3" gives "2/levels/3"; at a root with an empty path it gives "3",
// without a leading slash.
std::string TableEntry::pathOf(const std::string& key) const {
    if (key.empty()) return path_;
    return path_.empty() ? key : path_ + "/" + key;
}

bool TableEntry::has(const std::string& key) const {
    return find(key) != nullptr;
}

// Null means that the key is absent or that this entry is no dictionary; a value of the wrong type
// is still found.
const Value* TableEntry::find(const std::string& key) const {
    const auto& m = map();
    auto it = m.find(key);
    return it == m.end() ? nullptr : &it->second;
}

void TableEntry::problem(const std::string& key, const std::string& message) const {
    report_.add(file_, pathOf(key), message);
}

// Judges absence only, so an optional key that is present with the wrong type is still reported by
// the getter that called.
const Value* TableEntry::lookup(const std::string& key, Need need, const char* expected) const {
    const Value* v = find(key);
    if (!v && need == Need::Required) problem(key, std::string("missing: expected ") + expected);
    return v;
}

std::optional<std::string> TableEntry::string(const std::string& key, Need need) const {
    const Value* v = lookup(key, need, "text");
    if (!v) return std::nullopt;
    if (v->getType() != Value::Type::String) {
        problem(key, "is " + typeName(*v) + ", expected text");
        return std::nullopt;
    }
    return v->asString();
}

std::optional<int> TableEntry::integer(const std::string& key, Need need) const {
    const Value* v = lookup(key, need, "a whole number");
    if (!v) return std::nullopt;
    if (v->getType() == Value::Type::Integer) return v->asInt();
    if (v->getType() == Value::Type::Float || v->getType() == Value::Type::Double) {
        double d = v->asDouble();
        // 3.0 gives 3, while 3.5 falls through to the report. The bounds come before the cast
        // because converting a double outside the range of int is undefined.
        if (std::floor(d) == d && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    problem(key, "is " + typeName(*v) + ", expected a whole number");
    return std::nullopt;
}

std::optional<double> TableEntry::number(const std::string& key, Need need) const {
    const Value* v = lookup(key, need, "a number");
    if (!v) return std::nullopt;
    if (v->isNumber()) return v->asDouble();
    problem(key, "is " + typeName(*v) + ", expected a number");
    return std::nullopt;
}

namespace {
// "1000000" as "1,000,000"; reals keep what they need.
std::string shown(double v) {
    // The 1e15 limit also keeps the cast to long long below within its range.
    if (std::floor(v) != v || std::fabs(v) >= 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    std::string digits = std::to_string(static_cast<long long>(std::fabs(v)));
    // Works from the right so that earlier insertions do not move later ones: "1000000" becomes
    // "1000,000" at i = 4 and "1,000,000" at i = 1. "999" starts at i = 0 and gets no comma.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
    return (v < 0 ? "-" : "") + digits;
}
}  // namespace

// Both ends belong to the range. A missing value, a wrong type and a value out of range all come
// back as nullopt, so callers need a single test.
std::optional<int> TableEntry::integerIn(const std::string& key, long long lo, long long hi,
                                         const std::string& meaning, Need need) const {
    auto v = integer(key, need);
    if (v && (*v < lo || *v > hi)) {
        problem(key, "is " + shown(*v) + ": expected " + shown(static_cast<double>(lo)) + " to " +
                         shown(static_cast<double>(hi)) + " (" + meaning + ")");
        return std::nullopt;
    }
    return v;
}

std::optional<double> TableEntry::numberIn(const std::string& key, double lo, double hi,
                                           const std::string& meaning, Need need) const {
    auto v = number(key, need);
    // Written as a negated "inside" test so that NaN, which fails every comparison, is reported
    // too.
    if (v && !(*v >= lo && *v <= hi)) {
        problem(key, "is " + shown(*v) + ": expected " + shown(lo) + " to " + shown(hi) + " (" + meaning + ")");
        return std::nullopt;
    }
    return v;
}

void TableEntry::presence(const std::string& key) const {
    const Value* v = find(key);
    // Absent and true are the two states that pass; false, 0 or "no" are reported.
    if (!v || (v->getType() == Value::Type::Bool && v->asBool())) return;
    problem(key, "is " + (v->getType() == Value::Type::Bool ? std::string("false") : typeName(*v)) +
                     ": only its presence is read, so it acts whatever its value; write <true/> or leave "
                     "the key out");
}

// The pointer leads into the table itself, without a copy.
const engine::ValueMap* TableEntry::dict(const std::string& key, Need need) const {
    const Value* v = lookup(key, need, "a dictionary");
    if (!v) return nullptr;
    if (v->getType() != Value::Type::Map) {
        problem(key, "is " + typeName(*v) + ", expected a dictionary");
        return nullptr;
    }
    return &v->asValueMap();
}

const engine::ValueVector* TableEntry::array(const std::string& key, Need need) const {
    const Value* v = lookup(key, need, "an array");
    if (!v) return nullptr;
    if (v->getType() != Value::Type::Vector) {
        problem(key, "is " + typeName(*v) + ", expected an array");
        return nullptr;
    }
    return &v->asValueVector();
}

// Reports nothing for a missing key: the entry then holds Null, and isMap tells the caller.
TableEntry TableEntry::child(const std::string& key) const {
    const Value* v = find(key);
    return TableEntry(report_, file_, pathOf(key), v ? *v : Value::Null);
}

// The array must be the one stored under arrayKey, since the path is built from that name and the
// zero-based index.
TableEntry TableEntry::element(const engine::ValueVector& array, size_t index,
                               const std::string& arrayKey) const {
    return TableEntry(report_, file_, pathOf(arrayKey) + "/" + std::to_string(index),
                      index < array.size() ? array[index] : Value::Null);
}

// "12" gives 12 and "0" gives 0, while "", "007" and "+1" give -1. Nine digits at most keep n
// within int.
int TableEntry::decimalKey(const std::string& key) {
    if (key.empty() || key.size() > 9 || (key.size() > 1 && key[0] == '0')) return -1;
    int n = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::vector<int> TableEntry::numbered(const engine::ValueMap& collection, const std::string& what,
                                      const std::vector<std::string>& otherKeys) const {
    std::vector<int> numbers;
    std::vector<std::string> strays;
    for (const auto& [key, v] : collection) {
        (void)v;
        int n = decimalKey(key);
        // 0 and the -1 of an unreadable key both count as strays, because numbering starts at 1.
        if (n >= 1)
            numbers.push_back(n);
        else if (std::find(otherKeys.begin(), otherKeys.end(), key) == otherKeys.end())
            strays.push_back(key);
    }
    // The gap search below needs ascending numbers, and sorted strays make the order of reports
    // independent of the map's order.
    std::sort(numbers.begin(), numbers.end());
    std::sort(strays.begin(), strays.end());
    for (const auto& key : strays)
        problem(key, "is not a number: " + what + " are keyed \"1\", \"2\", … without gaps");
    int highest = numbers.empty() ? 0 : numbers.back();
    // j moves on only when its number is met. Keys "1", "2" and "4" match at 1 and 2, report 3 as
    // missing, then match at 4.
    for (int i = 1, j = 0; i <= highest; ++i) {
        if (j < static_cast<int>(numbers.size()) && numbers[j] == i) {
            ++j;
            continue;
        }
        // The game counts the keys and reads 1 … count, so everything past a gap is lost.
        problem(std::to_string(i),
                "missing: " + what + " must run from 1 to " + std::to_string(highest) + " without gaps");
    }
    return numbers;
}

std::string TableEntry::typeName(const Value& v) {
    switch (v.getType()) {
        case Value::Type::None:
            return "nothing";
        case Value::Type::Bool:
            return "true/false";
        case Value::Type::Integer:
            return "a whole number";
        case Value::Type::Float:
        case Value::Type::Double:
            return "a real number";
        case Value::Type::String:
            return "text";
        case Value::Type::Vector:
            return "an array";
        case Value::Type::Map:
            return "a dictionary";
    }
    return "unknown";
}

}  // namespace content
