// The user-interface language and its string, readme and licence files.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include <clocale>
#include <string>

#include "installassert.h"
#include "platsysinfo.h"

namespace {

// ValidateLanguageCode accepts only these codes. A language added here also needs a row in
// kLanguageNames if it is to be chosen from the user's locale.
constexpr const char* kLanguageCodes = "cs;da;de;en;es;fi;fr;hu;it;ja;ko;nl;no;pl;pt;ru;sv;tr;zh-cn;zh-tw";
constexpr const char* kDefaultLanguage = "en";

struct LanguageName {
    const char* name;
    const char* code;
};

// Tested in this order; Norwegian has a code but no name maps to it.
const LanguageName kLanguageNames[] = {
    {"Chinese-simplified", "zh-cn"}, {"Chinese-traditional", "zh-tw"},
    {"Czech", "cs"},    {"Danish", "da"},    {"Dutch", "nl"},      {"English", "en"},
    {"Finnish", "fi"},  {"French", "fr"},    {"German", "de"},     {"Hungarian", "hu"},
    {"Italian", "it"},  {"Japanese", "ja"},  {"Korean", "ko"},     {"Polish", "pl"},
    {"Portuguese", "pt"}, {"Russian", "ru"}, {"Spanish", "es"},    {"Swedish", "sv"},
    {"Turkish", "tr"},
};

// source directory + name.
CcPath InSourceDirectory(const CcPath& source, const char* name)
{
    CcPath path(source);
    path.Append(name);
    return path;
}

} // namespace

// A null code means the choice is taken from the user's locale. The result is 1 for a listed code
// and 0 when the default had to be used.
int Installation::SetLanguage(const char* code)
{
    if (code == nullptr) {
        GetOsLanguage();
        // ValidateLanguageCode assigns its argument to m_language, so it gets a copy rather than a
        // pointer into the very string being overwritten.
        CcString chosen(m_language);
        return ValidateLanguageCode(chosen.GetBuffer());
    }
    return ValidateLanguageCode(code);
}

void Installation::GetOsLanguage()
{
    // The runtime takes the user's locale as the original does; the name
    // itself comes from the machine, so the choice does not depend on the
    // host's own locale settings.
    std::setlocale(LC_ALL, "");
    std::string userLocale;
    // An empty name matches no row of the table, so a failed locale query ends in the default
    // language.
    if (plat::GetUserLocale(userLocale) != 0)
        userLocale.clear();
    CcString name(userLocale.c_str());
    NormalizeLocaleName(name);
    LanguageNameToCode(name.GetBuffer());
}

// Cuts a locale name down to the language names of the table: "German_Germany.1252" becomes
// "German". A name without an underscore is left as it is.
void Installation::NormalizeLocaleName(CcString& name)
{
    int32_t underscore = name.Find('_');
    if (underscore < 0)
        return;
    CcString language = name.Left(static_cast<uint32_t>(underscore));
    // The rest keeps its underscore because the text searched for below starts with one. Chinese
    // needs the country to choose the script: "Chinese_Taiwan.950" lacks that text and becomes
    // "Chinese-traditional".
    CcString rest = name.Mid(static_cast<uint32_t>(underscore), name.Length() - static_cast<uint32_t>(underscore));
    if (qstricmp(language.GetBuffer(), "Chinese") == 0)
        name = rest.Find("_People's Republic of China") >= 0 ? "Chinese-simplified" : "Chinese-traditional";
    else
        name = language;
}

// Letter case does not matter. Null and unlisted names give the default, so a Norwegian locale
// ends in "en", and "no" must be asked for by code.
void Installation::LanguageNameToCode(const char* name)
{
    for (const LanguageName& row : kLanguageNames) {
        if (name != nullptr && qstricmp(name, row.name) == 0) {
            m_language = row.code;
            return;
        }
    }
    m_language = kDefaultLanguage;
}

// m_language is set on both paths, so it holds a usable code even when the 0 tells the caller that
// its own was rejected.
int Installation::ValidateLanguageCode(const char* code)
{
    if (code != nullptr && *code != '\0') {
        CcDynStringList codes;
        codes.Split(kLanguageCodes, ";");
        if (codes.Find(code) >= 0) {
            m_language = code;
            return 1;
        }
    }
    m_language = kDefaultLanguage;
    return 0;
}

// Needs the language and the source directory to be set first. For "de" it picks readme_de.txt,
// license_de.txt and setup_de.loc.
void Installation::SelectLanguageFiles()
{
    const char* code = m_language.GetBuffer();
    m_readmeFileName.Format("readme_%s.txt", code);
    m_licenseFileName.Format("license_%s.txt", code);
    CcString locName;
    locName.Format("setup_%s.loc", code);
    m_paths.locFilePath = InSourceDirectory(m_paths.sourceDirectory, locName.GetBuffer());
    if (!m_paths.locFilePath.Exists()) {
        Log("The language file: setup_%s.loc was not found by the installer.  Defaulting to setup_en.loc\n",
            code);
        // Only the string file falls back to English; m_language and the readme and licence names
        // keep the chosen code.
        m_paths.locFilePath = InSourceDirectory(m_paths.sourceDirectory, "setup_en.loc");
    }
}

void Installation::SetLicensePath()
{
    CcString name;
    name.Format("license_%s.txt", m_language.GetBuffer());
    m_paths.licensePath = InSourceDirectory(m_paths.sourceDirectory, name.GetBuffer());
}

// The target directory must be set before this call, although the path is built from the source
// directory and the current language.
void Installation::SetReadmePath()
{
    INSTALL_ASSERT(m_paths.targetDirectory.Length() > 0, "ccpTargetDirectory ISNT NULL");
    CcString name;
    name.Format("readme_%s.txt", m_language.GetBuffer());
    m_paths.readmePath = InSourceDirectory(m_paths.sourceDirectory, name.GetBuffer());
}
