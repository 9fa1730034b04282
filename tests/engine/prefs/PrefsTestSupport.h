/*
 * Gives tests a scratch folder that disappears with its object, raw byte and SQL access to the
 * files in it, and a collector for logged warnings. A typical test opens a store on TempFolder's
 * Path, then inspects File through RawDb or ReadBytes, independently of the store's own code.
 * Helpers report their own trouble with ADD_FAILURE, which marks the test failed but lets it run
 * on. The folder must be declared before whatever opens files in it, so that it is destroyed last.
 */
#pragma once

// Shared by the preference store tests: a scratch folder, direct access to the file through SQLite
// (as a tool would read it) and a count of logged warnings.

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Engine::Prefs::Testing {

// Owns a uniquely named folder and deletes it with everything inside. Copying is disabled because
// two owners would delete the same folder.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-prefs-test-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why it gets the string's own
        // writable buffer and why `pattern` holds the real name afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        _path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        // The error_code overload reports failure without throwing; the result is ignored, so
        // cleanup trouble does not fail a test.
        std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }
    [[nodiscard]] std::filesystem::path File() const { return _path / "prefs.sqlite"; }

private:
    std::filesystem::path _path;
};

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // Replaces the whole content; binary mode and the explicit length below keep every byte,
    // including zeros.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A plain SQLite connection to a prefs file, as an outside tool would open it.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& path)
    {
        if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(_db);
        }
        // Waits up to 2000 ms for a lock held by another connection before a statement fails as
        // busy.
        sqlite3_busy_timeout(_db, 2000);
    }
    ~RawDb() { sqlite3_close_v2(_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void Exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error != nullptr ? error : "?");
        }
        // The message is allocated by SQLite and must be released by it; freeing null does
        // nothing, so the success path needs no check.
        sqlite3_free(error);
    }

    // Every row of a query, columns joined by '|', NULL as "NULL".
    std::vector<std::string> Rows(const std::string& sql)
    {
        std::vector<std::string> rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(_db);
            return rows;
        }
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                // Null here stands for an SQL NULL. The text is fetched before its byte count,
                // because the fetch may convert the value and change the length; a row with 4 and
                // 1 becomes "4|1".
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                if (c > 0) {
                    row.append(1, '|');
                }
                if (text == nullptr) {
                    row.append("NULL");
                } else {
                    row.append(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c)));
                }
            }
            rows.push_back(row);
        }
        if (rc != SQLITE_DONE) {
            // A failure midway is added as an extra row, so a comparison with expected rows fails
            // and shows the reason.
            rows.push_back("error: " + std::string(sqlite3_errmsg(_db)));
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3* _db = nullptr;
};

} // namespace Engine::Prefs::Testing

namespace Engine::Prefs::Testing {

// Collects the warnings logged while it lives; any other line fails the test.
class WarningCapture {
public:
    // Returns the warnings logged since the previous call and empties the capture, so a second
    // call reports only newer ones. Lines of other levels fail the test here, not at the moment
    // they are logged.
    std::vector<std::string> Take()
    {
        std::vector<std::string> warnings;
        for (const auto& line : _capture.Lines()) {
            if (line.Level == Core::LogLevel::Warning) {
                warnings.push_back(line.Text);
            } else {
                ADD_FAILURE() << Core::LogLevelName(line.Level) << ": " << line.Text;
            }
        }
        _capture.Clear();
        return warnings;
    }

private:
    Core::ScopedLogCapture _capture;
};

} // namespace Engine::Prefs::Testing
