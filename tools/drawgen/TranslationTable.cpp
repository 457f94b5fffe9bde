/*
 * Reads a tab-separated table of label texts into a map from key to language to text. The first
 * line that is neither blank nor starts with # names the languages after its first cell. Each
 * later line gives a key and one non-empty text per language.
 */
#include "tools/drawgen/TranslationTable.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace drawgen
{
namespace
{
std::vector<std::string> columns (const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream in (line);
    // getline drops a trailing empty cell, so a row ending in a tab fails as too few columns
    // rather than as missing text.
    for (std::string cell; std::getline (in, cell, '\t');)
        cells.push_back (cell);
    return cells;
}
} // namespace

TranslationTable::TranslationTable (const std::string& path)
{
    std::ifstream in (path);
    if (!in)
        throw std::runtime_error ("TranslationTable: cannot read " + path);

    for (std::string line; std::getline (in, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;

        auto cells = columns (line);
        if (codes.empty())
        {
            codes.assign (cells.begin() + 1, cells.end());
            continue;
        }

        if (cells.size() != codes.size() + 1)
            throw std::runtime_error ("TranslationTable: wrong number of columns in row " + cells[0]);

        // A repeated key reuses its row, so the later line's texts overwrite the earlier ones.
        auto& row = rows[cells[0]];
        for (size_t i = 0; i < codes.size(); ++i)
        {
            if (cells[i + 1].empty())
                throw std::runtime_error ("TranslationTable: no " + codes[i] + " text in row " + cells[0]);
            row[codes[i]] = cells[i + 1];
        }
    }

    if (codes.empty() || codes.front() != "en")
        throw std::runtime_error ("TranslationTable: the first language must be en");
}

const std::string& TranslationTable::text (const std::string& key, const std::string& language) const
{
    // at throws std::out_of_range for an unknown key or language.
    return rows.at (key).at (language);
}
} // namespace drawgen
