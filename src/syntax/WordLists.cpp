/*
 * Tells whether a word is a C++ keyword, an SQL keyword or an SQL function, by a linear search in
 * one of three constant tables. The shortest and longest entry of each table are worked out at
 * compile time, and InTable turns away words outside that range before it compares any text. SQL
 * keywords take an extra step: the word is upper-cased into a small buffer first, while the other
 * two lookups compare it as given.
 */
#include "syntax/WordLists.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// "transient" stands twice; the order and the duplicate are kept as stored.
constexpr std::string_view kCppKeywords[] = {
    "__asm", "enum", "__multiple_inheritance", "template", "auto", "__except",
    "__single_inheritance", "this", "__based", "explicit", "__virtual_inheritance", "thread",
    "bool", "extern", "mutable", "throw", "break", "false", "naked", "true", "case",
    "__fastcall", "namespace", "try", "catch", "__finally", "new", "__try", "__cdecl", "float",
    "operator", "typedef", "char", "for", "private", "typeid", "class", "friend", "protected",
    "typename", "const", "goto", "public", "union", "const_cast", "if", "register", "unsigned",
    "continue", "inline", "reinterpret_cast", "using", "__declspec", "__inline", "return",
    "uuid", "default", "int", "short", "__uuidof", "delete", "__int8", "signed", "virtual",
    "dllexport", "__int16", "sizeof", "void", "dllimport", "__int32", "static", "volatile",
    "do", "__int64", "static_cast", "wmain", "double", "__leave", "__stdcall", "while",
    "dynamic_cast", "long", "struct", "xalloc", "else", "main", "switch", "interface",
    "persistent", "_persistent", "transient", "depend", "ondemand", "transient", "cset",
    "useindex", "indexdef",
};
// Two neighbouring strings with no comma between them would join into one entry without an error;
// the count catches that. Adding or removing a word means changing the number too.
static_assert(std::size(kCppKeywords) == 97);

// Entries must be in upper case, since IsSqlKeyword upper-cases the word before comparing; an
// entry with a lower-case letter could never match. The order is not fully alphabetical ("END"
// stands before "BETWEEN"), so a binary search would not work on it.
constexpr std::string_view kSqlKeywords[] = {
    "ALL", "ALTER", "AND", "ANY", "BACKUP", "BEGIN", "END", "BETWEEN", "BIGINT", "BINARY",
    "BIT", "BREAK", "BULK", "BY", "CHAR", "CHECKPOINT", "CLOSE", "COLLATE", "COMMIT",
    "CONTAINS", "CONTAINSTABLE", "CONTINUE", "CREATE", "CURSOR", "DATABASE", "DATETIME",
    "DBCC", "DEALLOCATE", "DECIMAL", "DECLARE", "DEFAULT", "DELETE", "DENY", "DISTRIBUTED",
    "DROP", "DUMP", "ELSE", "EXECUTE", "EXEC", "EXISTS", "FETCH", "FILELISTONLY", "FLOAT",
    "FREETEXT", "FREETEXTTABLE", "FROM", "GO", "GOTO", "GRANT", "GROUP", "GROUPING", "HAVING",
    "HEADERONLY", "IDENTITY", "IF", "IMAGE", "IN", "INDEX", "INSERT", "INT", "INTO", "IS",
    "KILL", "LABELONLY", "LIKE", "LOAD", "MAX", "MIN", "MONEY", "NCHAR", "NOT", "NOCOUNT",
    "NTEXT", "NUMERIC", "NVARCHAR", "OPEN", "OPENDATASOURCE", "OPENQUERY", "OPENROWSET",
    "OPENXML", "OR", "ORDER", "PRINT", "PROCEDURE", "RAISERROR", "READTEXT", "REAL",
    "RECONFIGURE", "RESTORE", "RETURN", "REVOKE", "ROLLBACK", "RULE", "SAVE", "SCHEMA",
    "SELECT", "SET", "SETUSER", "SHUTDOWN", "SMALLDATETIME", "SMALLINT", "SMALLMONEY", "SOME",
    "SQL_VARIANT", "STATISTICS", "TABLE", "TEXT", "TIMESTAMP", "TINYINT", "TRUNCATE",
    "TRANSACTION", "TRIGGER", "UNION", "UNIQUEIDENTIFIER", "UPDATE", "UPDATETEXT", "USE",
    "VARBINARY", "VARCHAR", "VERIFYONLY", "VIEW", "WAITFOR", "WHERE", "WHILE", "WORK",
    "WRITETEXT",
};
static_assert(std::size(kSqlKeywords) == 126);

// The @@ variables match in upper or lower case only, hence both forms.
constexpr std::string_view kSqlFunctions[] = {
    "@@CONNECTIONS", "@@connections", "@@CPU_BUSY", "@@cpu_busy", "@@CURSOR_ROWS",
    "@@cursor_rows", "@@DATEFIRST", "@@datefirst", "@@DBTS", "@@dbts", "@@ERROR", "@@error",
    "@@FETCH_STATUS", "@@fetch_status", "@@IDENTITY", "@@identity", "@@IDLE", "@@idle",
    "@@IO_BUSY", "@@io_busy", "@@LANGID", "@@langid", "@@LANGUAGE", "@@language",
    "@@LOCK_TIMEOUT", "@@lock_timeout", "@@MAX_CONNECTIONS", "@@max_connections",
    "@@MAX_PRECISION", "@@max_precision", "@@NESTLEVEL", "@@nestlevel", "@@OPTIONS",
    "@@options", "@@PACK_RECEIVED", "@@pack_received", "@@PACK_SENT", "@@pack_sent",
    "@@PACKET_ERRORS", "@@packet_errors", "@@PROCID", "@@procid", "@@REMSERVER", "@@remserver",
    "@@ROWCOUNT", "@@rowcount", "@@SERVERNAME", "@@servername", "@@SERVICENAME",
    "@@servicename", "@@SPID", "@@spid", "@@TEXTSIZE", "@@textsize", "@@TIMETICKS",
    "@@timeticks", "@@TOTAL_ERRORS", "@@total_errors", "@@TOTAL_READ", "@@total_read",
    "@@TOTAL_WRITE", "@@total_write", "@@TRANCOUNT", "@@trancount", "@@VERSION", "@@version",
    "ABS", "ACOS", "APP_NAME", "ASCII", "ASIN", "ATAN", "ATN2", "AVG", "BINARY_CHECKSUM",
    "CASE", "CAST", "CONVERT", "CEILING", "CHARINDEX", "CHECKSUM", "CHECKSUM_AGG", "COALESCE",
    "COLLATIONPROPERTY", "COL_LENGTH", "COL_NAME", "COLUMNPROPERTY", "COS", "COT", "COUNT",
    "COUNT_BIG", "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR_STATUS", "DATABASEPROPERTY",
    "DATABASEPROPERTYEX", "DATALENGTH", "DATEADD", "DATEDIFF", "DATENAME", "DATEPART", "DAY",
    "DB_ID", "DB_NAME", "DEGREES", "DIFFERENCE", "EXP", "FILE_ID", "FILE_NAME", "FILEGROUP_ID",
    "FILEGROUP_NAME", "FILEGROUPPROPERTY", "FILEPROPERTY", "FLOOR", "FORMATMESSAGE",
    "FULLTEXTCATALOGPROPERTY", "FULLTEXTSERVICEPROPERTY", "GETANSINULL", "GETDATE",
    "GETUTCDATE", "HAS_DBACCESS", "HOST_ID", "HOST_NAME", "IDENT_CURRENT", "IDENT_INCR",
    "IDENT_SEED", "INDEXKEY_PROPERTY", "INDEXPROPERTY", "INDEX_COL", "IS_MEMBER",
    "IS_SRVROLEMEMBER", "ISDATE", "ISNULL", "ISNUMERIC", "LEFT", "LEN", "LOG", "LOG10",
    "LOWER", "LTRIM", "MONTH", "NEWID", "NULLIF", "OBJECT_ID", "OBJECT_NAME", "OBJECTPROPERTY",
    "PARSENAME", "PATINDEX", "PERMISSIONS", "PI", "POWER", "QUOTENAME", "RADIANS", "RAND",
    "REPLACE", "REPLICATE", "RIGHT", "ROUND", "ROWCOUNT_BIG", "RTRIM", "SCOPE_IDENTITY",
    "SERVERPROPERTY", "SESSION_USER", "SESSIONPROPERTY", "SIGN", "SIN", "SOUNDEX", "SPACE",
    "SQL_VARIANT_PROPERTY", "SQUARE", "SQRT", "STATS_DATE", "STDEV", "STDEVP", "STR", "STUFF",
    "SUBSTRING", "SUM", "SUSER_ID", "SUSER_NAME", "SUSER_SID", "SUSER_SNAME", "SYSTEM",
    "SYSTEM_USER", "TAN", "TEXTPTR", "TEXTVALID", "TRIGGER_NESTLEVEL", "TYPEPROPERTY",
    "UNICODE", "UPPER", "USER", "USER_ID", "USER_NAME", "VAR", "VARP", "YEAR",
};
static_assert(std::size(kSqlFunctions) == 197);

struct Bounds
{
    // Starts at the largest value so that the first word replaces it. For an empty table it stays
    // there, and InTable then rejects every word.
    std::size_t shortest = ~std::size_t(0);
    std::size_t longest = 0;
};

constexpr Bounds LengthBounds(std::span<const std::string_view> table)
{
    Bounds bounds;
    for (std::string_view word : table) {
        bounds.shortest = std::min(bounds.shortest, word.size());
        bounds.longest = std::max(bounds.longest, word.size());
    }
    return bounds;
}

// Lengths run from 2 to 22 for C++ ("if" to "__multiple_inheritance"), 2 to 16 for SQL keywords
// ("BY" to "UNIQUEIDENTIFIER") and 2 to 23 for SQL functions ("PI" to "FULLTEXTCATALOGPROPERTY").
// They follow the tables by themselves when a word is added.
constexpr Bounds kCppBounds = LengthBounds(kCppKeywords);
constexpr Bounds kSqlKeywordBounds = LengthBounds(kSqlKeywords);
constexpr Bounds kSqlFunctionBounds = LengthBounds(kSqlFunctions);

// Words are looked up for every word of a drawn line: most are not in the
// table, and the length bounds turn many away before the linear search.
bool InTable(std::span<const std::string_view> table, Bounds bounds, std::string_view word)
{
    // An empty word ends here too, because no table has an entry shorter than two characters.
    if (word.size() < bounds.shortest || word.size() > bounds.longest)
        return false;
    for (std::string_view entry : table) {
        if (entry == word)
            return true;
    }
    return false;
}

char AsciiUpper(char c)
{
    // Bytes outside a to z, such as digits, "_" and "@", come back unchanged, whatever the locale.
    // The sum is worked out as int, hence the cast back to char.
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

} // namespace

// The span points at the constant table itself, which lives as long as the program, so a caller
// may keep it and has nothing to free.
std::span<const std::string_view> CppKeywords()
{
    return kCppKeywords;
}

std::span<const std::string_view> SqlKeywords()
{
    return kSqlKeywords;
}

std::span<const std::string_view> SqlFunctions()
{
    return kSqlFunctions;
}

bool IsCppKeyword(std::string_view word)
{
    return InTable(kCppKeywords, kCppBounds, word);
}

bool IsSqlKeyword(std::string_view word)
{
    // Must come before the copy below: upper holds 16 characters, and a longer word would be
    // written past its end. InTable tests the same bounds again, but by then the copy has been
    // made.
    if (word.size() < kSqlKeywordBounds.shortest || word.size() > kSqlKeywordBounds.longest)
        return false;
    std::array<char, kSqlKeywordBounds.longest> upper{};
    std::transform(word.begin(), word.end(), upper.begin(), AsciiUpper);
    // The length is passed because a 16-character word fills the buffer and leaves no zero to end
    // it. "Select" becomes "SELECT" plus ten zeros, and only the first six characters are
    // compared.
    return InTable(kSqlKeywords, kSqlKeywordBounds, std::string_view(upper.data(), word.size()));
}

bool IsSqlFunction(std::string_view word)
{
    // There is no case folding here: "GETDATE" is found but "getdate" is not, and "@@error"
    // matches only through its own lower-case entry.
    return InTable(kSqlFunctions, kSqlFunctionBounds, word);
}
