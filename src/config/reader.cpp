// Reading the configuration script file: whether there is one, its text, and
// the parse in the dialect the main loop asks for.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "config/Zor_SchemaParser.hpp"
#include "model/utf8.hpp"

namespace zor {

// The base class is initialised before the members, so both strings are still whole when the
// message is joined and are moved only afterwards.
ScriptReadError::ScriptReadError(std::string fileName, std::string why)
    : std::runtime_error(fileName + ": " + why), file(std::move(fileName)), reason(std::move(why)) {}

// One pass checks the UTF-8 and shortens CR LF to LF; a CR without LF stays, so "a\r\n\rb" becomes
// "a\n\rb". After a bad sequence the text is empty, and badOffset counts bytes of the input, not
// of the shortened text.
DecodedScript decodeScript(std::string_view bytes) {
    DecodedScript d;
    d.text.reserve(bytes.size());
    const char* p = bytes.data();
    const char* e = p + bytes.size();
    const char* b = p;
    while (p != e) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            // The p + 1 test keeps a CR in the last byte from reading past the end.
            if (c == '\r' && p + 1 != e && p[1] == '\n') {
                d.text.push_back('\n');
                p += 2;
            } else {
                d.text.push_back(*p++);
            }
            continue;
        }
        const Utf8Char u = decodeUtf8(p, e);
        if (u.len == 0) {
            d.ok = false;
            d.badOffset = static_cast<std::size_t>(p - b);
            d.text.clear();
            return d;
        }
        d.text.append(p, u.len);
        p += u.len;
    }
    return d;
}

namespace {

// A file system entry of that name that is no directory.
bool scriptExists(const std::string& name) {
    // With the error code the query reports failure instead of throwing; a path that cannot be
    // examined counts as no script.
    std::error_code ec;
    const auto st = std::filesystem::status(name, ec);
    if (ec) return false;
    return std::filesystem::exists(st) && !std::filesystem::is_directory(st);
}

std::string readScriptText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) throw ScriptReadError(name, std::string("cannot open: ") + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ScriptReadError(name, std::string("cannot read: ") + std::strerror(errno));
    DecodedScript d = decodeScript(bytes);
    if (!d.ok)
        throw ScriptReadError(name, "not valid UTF-8 text (bad byte at offset " +
                                        std::to_string(d.badOffset) + ")");
    // d.text is a member of a local, which return would copy without the move.
    return std::move(d.text);
}

// Steps shared by both readers: no file, or the empty name, is no script.
template <class Parse>
std::vector<Schema> readScript(const std::string& name, Parse parse) {
    if (!scriptExists(name)) return {};
    if (name.empty()) return {};
    // The parser works on views into this string, so it must live until parse returns; the schemas
    // carry their own strings.
    const std::string text = readScriptText(name);
    return parse(text, 1, name);
}

}  // namespace

std::vector<Schema> inschema(bool disabled, const std::string& fileName) {
    if (disabled) return {};
    return readScript(fileName, schemaParse);
}

std::vector<Schema> inPschema(const std::string& fileName) { return readScript(fileName, powerParse); }

}  // namespace zor
