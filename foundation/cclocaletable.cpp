/*
 * Holds the built-in mapping from language tags to runtime locale names and searches it from the
 * top. CcMapLocaleName turns to it after the settings file gave nothing, and records the tag as
 * unknown when the answer is null. The POSIX fallback of the locale layer walks the same rows by
 * runtime name, through the two accessors. The rows are constant and static, so the pointers
 * handed out stay valid for the whole run.
 */
#include "cclocale.h"

#include <strings.h>

namespace {

// Only the tag and the runtime name are looked up; the POSIX name serves as
// the fallback when the runtime knows no such runtime name. Row 39 repeats
// the tag of row 37 and is never reached.
const CcLocaleRow kRows[] = {
    {"zh", "", "", "", "chinese"},
    {"zh-cn", "zh_CN", "zh_CN.gb2312", "zh_CN", "chinese-simplified"},
    {"zh-tw", "zh_TW", "zh_TW.big5", "zh_TW", "chinese-traditional"},
    {"cs", "cs_CZ", "cs_CZ.iso88592", "cs", "czech"},
    {"da", "da_DK", "da_DK.iso88591", "da", "danish"},
    {"nl-be", "nl_BE", "nl_BE.iso88591", "nl_BE", "belgian"},
    {"nl", "nl_NL", "nl_NL.iso88591", "nl", "dutch"},
    {"en-au", "en_AU", "en_AU.iso88591", "en_AU", "english-aus"},
    {"en-ca", "en_CA", "en_CA.iso88591", "en_CA", "english-can"},
    {"en", "en_US", "en_US.iso88591", "en", "english"},
    {"en-nz", "en_NZ", "en_NZ.iso88591", "en_NZ", "english-nz"},
    {"en-gb", "en_GB", "en_GB.iso88591", "en_GB", "english-uk"},
    {"en-us", "en_US", "en_US.roman8", "en_US", "english-usa"},
    {"fi", "fi_FI", "fi_FI.iso88591", "fi", "finnish"},
    {"fr-be", "fr_BE", "fr_BE.iso88591", "fr_BE", "french-belgian"},
    {"fr-ca", "fr_CA", "fr_CA.iso88591", "fr_CA", "french-canadian"},
    {"fr", "fr_FR", "fr_FR.iso88591", "fr", "french"},
    {"fr-ch", "fr_CH", "fr_CH.iso88591", "fr_CH", "french-swiss"},
    {"de-at", "de_AT", "de_AT.iso88591", "de_AT", "german-austrian"},
    {"de", "de_DE", "de_DE.iso88591", "de", "german"},
    {"de-ch", "de_CH", "de_CH.iso88591", "de_CH", "german-swiss"},
    {"el", "el_GR", "el_GR.greek8", "el", "greek"},
    {"hu", "hu_HU", "hu_HU.iso88592", "hu", "hungarian"},
    {"is", "is_IS", "is_IS.iso88591", "is", "icelandic"},
    {"it", "it_IT", "it_IT.iso88591", "it", "italian"},
    {"it-ch", "it_CH", "it_CH.iso88591", "it_CH", "italian-swiss"},
    {"ja", "", "", "", "japanese"},
    {"ko", "", "", "", "korean"},
    {"no-bok", "nb_NO", "nb_NO.iso88591", "nb", "norwegian-bokmal"},
    {"no", "no_NO", "no_NO.iso88591", "no", "norwegian"},
    {"no-nyn", "", "", "no_NY", "norwegian-nynorsk"},
    {"pl", "pl_PL", "pl_PL.iso88592", "pl", "polish"},
    {"pt-br", "pt_BR", "pt_BR.iso88591", "pt_BR", "portuguese-brazilian"},
    {"pt", "pt_PT", "pt_PT.iso88591", "pt", "portuguese"},
    {"ru", "ru_RU", "ru_RU.iso88595", "ru", "russian"},
    {"sk", "sk_SK", "sk_SK.iso88592", "sk", "slovak"},
    {"es", "es_ES", "es_ES.iso88591", "es", "spanish"},
    {"es-mx", "es_MX", "es_MX.iso88591", "es_MX", "spanish-mexican"},
    {"es", "es_ES", "es_ES.iso88591", "es", "spanish-modern"},
    {"sv", "sv_SE", "sv_SE.iso88591", "sv", "swedish"},
    {"tr", "tr_TR", "tr_TR.turkish8", "tr", "turkish"},
};

} // namespace

// No terminating row marks the end: valid indexes run from 0 to CcLocaleTableSize() - 1.
const CcLocaleRow* CcLocaleTable()
{
    return kRows;
}

int CcLocaleTableSize()
{
    // Computed from the array, so a row added or removed changes the count without an edit here.
    return static_cast<int>(sizeof kRows / sizeof kRows[0]);
}

// The whole tag must match, with no retreat to the bare language: "EN-GB" gives "english-uk", but
// "en-xx" gives null, not the "english" of "en".
const char* CcLocaleFromTable(const char* tag)
{
    // strcasecmp must not be given a null pointer. An empty tag needs no test, since it equals no
    // row's tag.
    if (tag == nullptr)
        return nullptr;
    // The first match wins, so a new row whose tag already stands higher up has no effect on this
    // lookup.
    for (const CcLocaleRow& row : kRows)
        if (strcasecmp(row.tag, tag) == 0)
            return row.runtimeName;
    return nullptr;
}
