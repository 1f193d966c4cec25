// Host LANG values to the Windows locale names the program expects
// ("Language_Country.CodePage").
#include "platmachine.h"

#include <cstring>

#include "platascii.h"

namespace plat {

namespace {

struct Language {
    const char* code;       // ISO 639-1
    const char* name;
    const char* country;    // ISO 3166 code of the default country
    const char* codePage;   // the Windows ANSI code page
};

// The first row whose code matches is used. Each country here needs a row in kCountries too,
// because WindowsLocaleFromLang falls back on that name without testing it for null.
const Language kLanguages[] = {
    {"cs", "Czech", "CZ", "1250"},       {"da", "Danish", "DK", "1252"},
    {"de", "German", "DE", "1252"},      {"en", "English", "US", "1252"},
    {"es", "Spanish", "ES", "1252"},     {"fi", "Finnish", "FI", "1252"},
    {"fr", "French", "FR", "1252"},      {"hu", "Hungarian", "HU", "1250"},
    {"it", "Italian", "IT", "1252"},     {"ja", "Japanese", "JP", "932"},
    {"ko", "Korean", "KR", "949"},       {"nl", "Dutch", "NL", "1252"},
    {"nb", "Norwegian (Bokmal)", "NO", "1252"},
    {"no", "Norwegian (Bokmal)", "NO", "1252"},
    {"nn", "Norwegian-Nynorsk", "NO", "1252"},
    {"pl", "Polish", "PL", "1250"},      {"pt", "Portuguese", "PT", "1252"},
    {"ru", "Russian", "RU", "1251"},     {"sv", "Swedish", "SE", "1252"},
    {"tr", "Turkish", "TR", "1254"},     {"zh", "Chinese", "CN", "936"},
    {"el", "Greek", "GR", "1253"},       {"sk", "Slovak", "SK", "1250"},
    {"sl", "Slovenian", "SI", "1250"},   {"hr", "Croatian", "HR", "1250"},
    {"ro", "Romanian", "RO", "1250"},    {"uk", "Ukrainian", "UA", "1251"},
    {"bg", "Bulgarian", "BG", "1251"},   {"he", "Hebrew", "IL", "1255"},
    {"ar", "Arabic", "SA", "1256"},      {"lt", "Lithuanian", "LT", "1257"},
    {"lv", "Latvian", "LV", "1257"},     {"et", "Estonian", "EE", "1257"},
    {"is", "Icelandic", "IS", "1252"},   {"ca", "Catalan", "ES", "1252"},
};

struct Country {
    const char* code;
    const char* name;
};

// A country left out here is not an error: the language's default country then takes its place.
const Country kCountries[] = {
    {"US", "United States"}, {"GB", "United Kingdom"}, {"IE", "Ireland"},
    {"AU", "Australia"},     {"NZ", "New Zealand"},    {"CA", "Canada"},
    {"DE", "Germany"},       {"AT", "Austria"},        {"CH", "Switzerland"},
    {"LU", "Luxembourg"},    {"LI", "Liechtenstein"},  {"FR", "France"},
    {"BE", "Belgium"},       {"NL", "Netherlands"},    {"IT", "Italy"},
    {"ES", "Spain"},         {"MX", "Mexico"},         {"AR", "Argentina"},
    {"PT", "Portugal"},      {"BR", "Brazil"},         {"DK", "Denmark"},
    {"SE", "Sweden"},        {"NO", "Norway"},         {"FI", "Finland"},
    {"IS", "Iceland"},       {"CZ", "Czech Republic"}, {"SK", "Slovakia"},
    {"SI", "Slovenia"},      {"HR", "Croatia"},        {"HU", "Hungary"},
    {"PL", "Poland"},        {"RO", "Romania"},        {"BG", "Bulgaria"},
    {"RU", "Russia"},        {"UA", "Ukraine"},        {"GR", "Greece"},
    {"TR", "Turkey"},        {"IL", "Israel"},         {"SA", "Saudi Arabia"},
    {"EG", "Egypt"},         {"LT", "Lithuania"},      {"LV", "Latvia"},
    {"EE", "Estonia"},       {"JP", "Japan"},          {"KR", "Korea"},
    {"CN", "People's Republic of China"},              {"TW", "Taiwan"},
    {"HK", "Hong Kong S.A.R."},                        {"SG", "Singapore"},
    {"IN", "India"},         {"ZA", "South Africa"},
};

// Returns null for a code not in the table; the match ignores ASCII case.
const char* CountryName(const std::string& code)
{
    for (const Country& c : kCountries)
        if (AsciiEqualNoCase(c.code, code))
            return c.name;
    return nullptr;
}

} // namespace

// Builds the name from two table look-ups: "de_AT.UTF-8@euro" is cut to "de_AT", split into "de"
// and "AT", and becomes "German_Austria.1252". A null, empty or unlisted language, such as "C" or
// "POSIX", gives the US English fallback.
std::string WindowsLocaleFromLang(const char* lang)
{
    const std::string fallback = "English_United States.1252";
    if (!lang)
        return fallback;
    // "ll_CC.charset@modifier": take the language and the country.
    std::string text(lang);
    // Either mark may come first or alone: "ca_ES@valencia" has a modifier but no charset.
    size_t cut = text.find_first_of(".@");
    if (cut != std::string::npos)
        text.resize(cut);
    // Without an underscore the whole text is the language and the country stays empty.
    std::string code = text;
    std::string country;
    size_t us = text.find('_');
    if (us != std::string::npos) {
        code = text.substr(0, us);
        country = text.substr(us + 1);
    }
    for (const Language& l : kLanguages) {
        if (!AsciiEqualNoCase(l.code, code))
            continue;
        // An unknown country keeps the language: "fr_XX" becomes "French_France.1252", not the
        // English fallback.
        const char* cname = country.empty() ? nullptr : CountryName(country);
        if (!cname)
            cname = CountryName(l.country);
        // The code page follows the language, not the country, so "en_RU" gives
        // "English_Russia.1252".
        std::string cp = l.codePage;
        // Chinese outside the mainland writes traditional characters.
        if (std::strcmp(l.code, "zh") == 0 && !country.empty() &&
            !AsciiEqualNoCase(country, "CN") && !AsciiEqualNoCase(country, "SG"))
            cp = "950";
        return std::string(l.name) + "_" + cname + "." + cp;
    }
    return fallback;
}

} // namespace plat
