#pragma once

#include <map>
#include <string>
#include <vector>

namespace drawgen
{
/** The label texts of every language, read from translations.tsv: one row per label key, one
    column per language code ("en" first). Throws std::runtime_error for a missing file, a row with
    the wrong number of columns or an empty text. */
class TranslationTable
{
public:
    explicit TranslationTable (const std::string& path);

    /** The language codes in column order, "en" first. */
    const std::vector<std::string>& languages() const { return codes; }

    /** The text of `key` in `language`; throws std::out_of_range for an unknown key. */
    const std::string& text (const std::string& key, const std::string& language) const;

private:
    std::vector<std::string> codes;
    std::map<std::string, std::map<std::string, std::string>> rows;
};
} // namespace drawgen
