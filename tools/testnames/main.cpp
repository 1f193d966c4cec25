// testnames: the rule of the grouped test compiles, checked where a clash is
// written. The build compiles a test folder's sources in groups, so two of
// its files that give one name internal linkage clash only when the grouping
// puts them together, or one file's function silently takes the calls of the
// other's. This tool reads every source named on its command line (one test
// folder's) and fails when a name with internal linkage is defined in more
// than one of them.
//
// It reads declarations, not the language: in an unnamed namespace every
// declared name counts; at namespace scope a static function or variable and a
// const or constexpr variable do. Names in all capitals are macros' and are
// left out, as are operators and the members of classes. What one compile may
// hold twice is no clash: overloads (functions of one name and other
// parameter types, as GoogleTest's PrintTo wants) and an alias declared alike.
//
// testnames STAMP SOURCE...: writes STAMP when the names are unique, else
// prints each clash and exits 1.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Token {
    std::string text;
    int line;
};

bool IsIdentifierStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentifier(const std::string& text)
{
    return !text.empty() && IsIdentifierStart(text[0]);
}

bool IsMacroName(const std::string& name)
{
    for (char c : name)
        if (std::islower(static_cast<unsigned char>(c)))
            return false;
    return true;
}

const std::set<std::string>& Keywords()
{
    static const std::set<std::string> words = {
        "alignas", "auto", "bool", "char", "char16_t", "char32_t", "class", "const", "constexpr", "decltype",
        "double", "enum", "explicit", "extern", "float", "inline", "int", "long", "mutable", "noexcept",
        "operator", "return", "short", "signed", "sizeof", "static", "static_assert", "struct", "template",
        "thread_local",
        "typedef", "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t",
    };
    return words;
}

// Comments, literals and preprocessor lines dropped; identifiers, numbers and
// single punctuation characters ("::" kept whole) with their lines.
std::vector<Token> Tokenize(const std::string& text)
{
    std::vector<Token> tokens;
    int line = 1;
    bool lineStart = true;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (lineStart && c == '#') {
            // A directive runs to the line end that no backslash continues.
            while (i < text.size() && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
                    ++line;
                    ++i;
                }
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/')) {
                line += text[i] == '\n';
                ++i;
            }
            i += 2;
            continue;
        }
        if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"') {
            // Raw string: R"delim( ... )delim".
            const size_t open = text.find('(', i + 2);
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const size_t end = text.find(close, open);
            for (size_t k = i; k < end && k < text.size(); ++k)
                line += text[k] == '\n';
            i = end == std::string::npos ? text.size() : end + close.size();
            tokens.push_back({"\"\"", line});
            continue;
        }
        if (c == '"' || c == '\'') {
            size_t k = i + 1;
            while (k < text.size() && text[k] != c) {
                k += text[k] == '\\' ? 2 : 1;
            }
            tokens.push_back({c == '"' ? "\"\"" : "''", line});
            i = k + 1;
            continue;
        }
        if (IsIdentifierChar(c)) {
            size_t k = i;
            while (k < text.size() && (IsIdentifierChar(text[k]) || (text[k] == '\'' && !IsIdentifierStart(c))))
                ++k;
            tokens.push_back({text.substr(i, k - i), line});
            i = k;
            continue;
        }
        if (c == ':' && i + 1 < text.size() && text[i + 1] == ':') {
            tokens.push_back({"::", line});
            i += 2;
            continue;
        }
        tokens.push_back({std::string(1, c), line});
        ++i;
    }
    return tokens;
}

enum class Kind { Function, Alias, Other };

struct Definition {
    std::string name;
    int line;
    Kind kind;
    // A function's parameter types, an alias's whole declaration.
    std::string key;
};

// The parameter types of the list that opens at tokens[open] ("(").
std::string ParameterTypes(const std::vector<Token>& tokens, size_t open)
{
    std::vector<std::vector<std::string>> params(1);
    int depth = 0;
    bool inDefault = false;
    for (size_t i = open + 1; i < tokens.size(); ++i) {
        const std::string& t = tokens[i].text;
        if (t == "(" || t == "<" || t == "[" || t == "{")
            ++depth;
        if (t == ")" || t == ">" || t == "]" || t == "}") {
            if (depth == 0)
                break;
            --depth;
        }
        if (depth == 0 && t == ",") {
            params.emplace_back();
            inDefault = false;
            continue;
        }
        if (depth == 0 && t == "=")
            inDefault = true;
        if (!inDefault)
            params.back().push_back(t);
    }
    std::string key;
    for (auto& param : params) {
        // The parameter's own name, when it has one, is no part of its type.
        if (param.size() > 1 && IsIdentifier(param.back()) && Keywords().count(param.back()) == 0)
            param.pop_back();
        for (const std::string& t : param)
            key += t + " ";
        key += ",";
    }
    return key;
}

std::string Joined(const std::vector<Token>& tokens)
{
    std::string text;
    for (const Token& t : tokens)
        text += t.text + " ";
    return text;
}

// The name one declaration at namespace scope gives internal linkage, or ""
// when it gives none. inUnnamed: the declaration stands in an unnamed
// namespace, where every name is internal.
bool InternalName(const std::vector<Token>& statement, bool inUnnamed, Definition& out)
{
    if (statement.empty())
        return false;
    const std::string& first = statement[0].text;
    // Directives and aliases of namespaces name nothing that links.
    if (first == "namespace" || (first == "using" && statement.size() > 2 && statement[1].text == "namespace"))
        return false;
    bool isStatic = false;
    bool constexprSeen = false;
    // Whether the object itself is const: a '*' or '&' after a const makes
    // the const the pointee's.
    bool constObject = false;
    int angle = 0;
    for (size_t i = 0; i < statement.size(); ++i) {
        const std::string& t = statement[i].text;
        if (t == "<" && i > 0 && IsIdentifier(statement[i - 1].text)) {
            ++angle;
            continue;
        }
        if (t == ">" && angle > 0) {
            --angle;
            continue;
        }
        if (angle > 0)
            continue;
        if (t == "static")
            isStatic = true;
        if (t == "constexpr")
            constexprSeen = true;
        if (t == "const")
            constObject = true;
        if (t == "*" || t == "&")
            constObject = false;
        if ((t == "struct" || t == "class" || t == "union" || t == "enum") && i == 0) {
            size_t k = i + 1;
            while (k < statement.size() && (statement[k].text == "class" || statement[k].text == "struct"))
                ++k;
            if (k < statement.size() && IsIdentifier(statement[k].text) && inUnnamed) {
                out = {statement[k].text, statement[k].line, Kind::Other, ""};
                return true;
            }
            return false;
        }
        if (t == "using" && i == 0 && statement.size() > 2 && statement[2].text == "=") {
            out = {statement[1].text, statement[1].line, Kind::Alias, Joined(statement)};
            return inUnnamed;
        }
        if (t == "(" || t == "=" || t == "[" || t == "{" || t == ";" || t == ",") {
            if (i == 0 || !IsIdentifier(statement[i - 1].text))
                return false;
            if (i > 1 && (statement[i - 2].text == "::" || statement[i - 2].text == "operator"))
                return false;
            const std::string& name = statement[i - 1].text;
            if (Keywords().count(name) != 0 || IsMacroName(name))
                return false;
            const bool function = t == "(";
            const bool internal = inUnnamed || isStatic || (!function && (constexprSeen || constObject));
            if (!internal)
                return false;
            out = {name, statement[i - 1].line, function ? Kind::Function : Kind::Other,
                   function ? ParameterTypes(statement, i) : ""};
            return true;
        }
    }
    return false;
}

// Whether one compile could not hold both definitions.
bool Clash(const Definition& a, const Definition& b)
{
    if (a.kind == Kind::Function && b.kind == Kind::Function)
        return a.key == b.key;
    if (a.kind == Kind::Alias && b.kind == Kind::Alias)
        return a.key != b.key;
    return true;
}

// The names with internal linkage that one source defines.
std::vector<Definition> InternalDefinitions(const std::vector<Token>& tokens)
{
    // One entry per open brace: 'u' unnamed namespace, 'n' named namespace,
    // 'x' anything else (a class, a function, an initializer).
    std::vector<char> scopes;
    std::vector<Token> statement;
    std::vector<Definition> found;
    size_t skipDepth = 0;  // open braces of the body being skipped
    auto atNamespaceScope = [&] {
        for (char s : scopes)
            if (s == 'x')
                return false;
        return true;
    };
    auto inUnnamed = [&] {
        for (char s : scopes)
            if (s == 'u')
                return true;
        return false;
    };
    auto take = [&] {
        Definition d;
        if (InternalName(statement, inUnnamed(), d))
            found.push_back(d);
        statement.clear();
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i].text;
        if (skipDepth > 0) {
            if (t == "{")
                ++skipDepth;
            else if (t == "}")
                --skipDepth;
            continue;
        }
        if (t == "{") {
            const bool ns = !statement.empty() && statement[0].text == "namespace";
            const bool inlineNs = statement.size() > 1 && statement[0].text == "inline"
                && statement[1].text == "namespace";
            if (ns || inlineNs) {
                scopes.push_back(statement.size() == (inlineNs ? 2u : 1u) ? 'u' : 'n');
                statement.clear();
                continue;
            }
            if (statement.size() >= 2 && statement[0].text == "extern" && statement[1].text == "\"\"") {
                scopes.push_back('n');
                statement.clear();
                continue;
            }
            // The declaration is complete at its body or initializer: take its
            // name, then pass over the braces.
            statement.push_back(tokens[i]);
            if (atNamespaceScope())
                take();
            statement.clear();
            skipDepth = 1;
            continue;
        }
        if (t == "}") {
            if (!scopes.empty())
                scopes.pop_back();
            statement.clear();
            continue;
        }
        if (t == ";") {
            // What follows a skipped body up to its ';' (a class's trailing
            // declarator, an initializer's end) names nothing new here.
            statement.push_back(tokens[i]);
            if (atNamespaceScope() && !(statement.size() == 1))
                take();
            statement.clear();
            continue;
        }
        statement.push_back(tokens[i]);
    }
    return found;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: testnames STAMP SOURCE...\n");
        return 2;
    }
    struct Place {
        std::string file;
        Definition definition;
    };
    std::map<std::string, std::vector<Place>> places;
    for (int a = 2; a < argc; ++a) {
        std::ifstream in(argv[a], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "testnames: cannot read %s\n", argv[a]);
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        for (const Definition& d : InternalDefinitions(Tokenize(text.str())))
            places[d.name].push_back({argv[a], d});
    }
    int clashes = 0;
    for (const auto& entry : places) {
        const std::vector<Place>& where = entry.second;
        for (size_t i = 0; i < where.size(); ++i) {
            for (size_t k = i + 1; k < where.size(); ++k) {
                if (where[i].file == where[k].file || !Clash(where[i].definition, where[k].definition))
                    continue;
                ++clashes;
                std::fprintf(stderr,
                             "%s:%d: error: '%s' has internal linkage here and in %s (line %d): the grouped test "
                             "compiles need such names unique within a test folder\n",
                             where[k].file.c_str(), where[k].definition.line, entry.first.c_str(),
                             BaseName(where[i].file).c_str(), where[i].definition.line);
            }
        }
    }
    if (clashes != 0)
        return 1;
    std::ofstream stamp(argv[1], std::ios::trunc);
    stamp << "unique\n";
    return stamp ? 0 : 2;
}
