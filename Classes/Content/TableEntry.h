#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Content/ContentReport.h"
#include "engine/base/Value.h"

namespace content {

// Whether a key must be there.
enum class Need { Required, Optional };

// A value of a content table at a key path, read the way the game reads it and with every
// problem reported at that path. Getters give null (nullopt) when the key is missing or its value
// has a type the game cannot use; a missing optional key is no problem.
class TableEntry {
public:
    TableEntry(ContentReport& report, std::string file, std::string path, const engine::Value& value);

    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    const engine::Value& value() const { return value_; }
    ContentReport& report() const { return report_; }
    // The path of a key below this entry.
    std::string pathOf(const std::string& key) const;

    bool isMap() const { return value_.getType() == engine::Value::Type::Map; }
    // Empty for a value that is no dictionary.
    const engine::ValueMap& map() const { return value_.asValueMap(); }
    bool has(const std::string& key) const;
    const engine::Value* find(const std::string& key) const;

    std::optional<std::string> string(const std::string& key, Need need = Need::Required) const;
    // A whole number; a real without a fraction counts, text does not.
    std::optional<int> integer(const std::string& key, Need need = Need::Required) const;
    std::optional<double> number(const std::string& key, Need need = Need::Required) const;
    const engine::ValueMap* dict(const std::string& key, Need need = Need::Required) const;
    // A whole number or a number from lo to hi; one outside is reported with `meaning` (what
    // the value is, so the author sees why the range holds) and given as nullopt.
    std::optional<int> integerIn(const std::string& key, long long lo, long long hi, const std::string& meaning,
                                 Need need = Need::Required) const;
    std::optional<double> numberIn(const std::string& key, double lo, double hi, const std::string& meaning,
                                   Need need = Need::Required) const;
    // A key the game reads by its presence alone, so that any value, even false or "no", acts:
    // only <true/> says what it does.
    void presence(const std::string& key) const;
    const engine::ValueVector* array(const std::string& key, Need need = Need::Required) const;

    // The entry of a key (or array index) below this one; its value is Null when absent.
    TableEntry child(const std::string& key) const;
    TableEntry element(const engine::ValueVector& array, size_t index, const std::string& arrayKey) const;

    // Reports at the key's path; an empty key reports at this entry.
    void problem(const std::string& key, const std::string& message) const;

    // A numbered collection ("1", "2", … "n", decimal without leading zeros and without gaps).
    // Reports every other key (besides `otherKeys`) and every gap; returns the numbers present in
    // order, so callers look at what is there.
    std::vector<int> numbered(const engine::ValueMap& collection, const std::string& what,
                              const std::vector<std::string>& otherKeys = {}) const;

    // The name of a value's type as an author reads it ("text", "a whole number", ...).
    static std::string typeName(const engine::Value& v);
    // A key that is a decimal number without sign or leading zero ("1", "12"); -1 otherwise.
    static int decimalKey(const std::string& key);

private:
    const engine::Value* lookup(const std::string& key, Need need, const char* expected) const;

    ContentReport& report_;
    std::string file_;
    std::string path_;
    const engine::Value& value_;
};

}  // namespace content
