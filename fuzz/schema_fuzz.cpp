// libFuzzer target for the configuration language: any bytes, read in both
// dialects. Besides not crashing, every input must keep three promises:
// what the ordinary dialect accepts the power-user dialect accepts with the
// same records; the power-user dialect accepts more only through set limits;
// and the records of an accepted script, written back as a script, read back
// as the same records.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/Zor_SchemaParser.hpp"

namespace {

using zor::Schema;

std::optional<std::vector<Schema>> tryParse(bool power, std::string_view text) {
    try {
        return power ? zor::powerParse(text, 1, "fuzz.dds") : zor::schemaParse(text, 1, "fuzz.dds");
    } catch (const zor::SchemaParseError& e) {
        if (std::string_view(e.what()).substr(0, 19) != "fatal parse error: ") std::abort();
        return std::nullopt;
    }
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

// Names never hold a double quote or a line feed, patterns never a '>' or a
// line feed, so every value can be written quoted.
std::string q(const std::string& s) { return " \"" + s + "\""; }
std::string item(const zor::SchemaItem& i) {
    return i.kind == zor::SchemaItem::Kind::Pattern ? " <" + i.text + ">" : q(i.text);
}

std::string script(const std::vector<Schema>& v) {
    std::string out;
    for (const Schema& s : v) {
        if (s.sschname.kind == zor::SchemaParent::Kind::Named)
            out += "#schema" + q(s.schname) + " #extends" + q(s.sschname.name);
        else
            out += "#newschema" + q(s.schname);
        if (!s.schpriors.empty()) {
            out += "\n#priors";
            for (const auto& n : s.schpriors) out += q(n);
        }
        for (const auto& b : s.schblocks) {
            out += "\n#block" + q(b.setName) + " " + std::to_string(b.credit);
            for (const auto& n : b.basis) out += q(n);
        }
        for (const auto& t : s.schterms) {
            out += "\n#courses";
            for (const auto& i : t) out += item(i);
        }
        for (const auto& l : s.schlimits) {
            out += "\n#totalfrom" + q(l.setName) + " #atleast " + std::to_string(l.lower);
            if (l.upper) out += " #atmost " + std::to_string(*l.upper);
        }
        if (!s.schsomewhere.empty()) {
            out += "\n#somewhere";
            for (const auto& n : s.schsomewhere) out += q(n);
        }
        if (!s.schnowhere.empty()) {
            out += "\n#nowhere";
            for (const auto& i : s.schnowhere) out += item(i);
        }
        out += "\n";
    }
    return out;
}

void oneText(std::string_view text) {
    const auto ord = tryParse(false, text);
    const auto pow = tryParse(true, text);
    if (ord) check(pow && *pow == *ord, "ordinary accepted, power-user differs");
    if (pow && !ord) {
        bool limits = false;
        for (const Schema& s : *pow) limits = limits || !s.schlimits.empty();
        check(limits, "power-user accepted more without a set limit");
    }
    if (pow) {
        const auto again = tryParse(true, script(*pow));
        check(again && *again == *pow, "written back, read back differently");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The bytes as they stand (the parse runners take any bytes) ...
    oneText(bytes);
    // ... and as the script reader hands them over.
    const zor::DecodedScript d = zor::decodeScript(bytes);
    if (d.ok && d.text != bytes) oneText(d.text);
    return 0;
}
