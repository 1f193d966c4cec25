// FPMPackage: the accessor over one package header, a markup tree whose root
// is "FPMHeader" (element names in fpmheadernames.h). It owns its tree, or
// views one that a database or package set owns (borrowed); every change of
// tree destroys an owned one first and sets the status to 0. Status codes
// (FPM_ERR_): FPM_ERR_IO when a file cannot be opened, FPM_ERR_CORRUPT when
// no header could be read, FPM_ERR_INTERNAL once destroyed.
//
// Getters return text that lives in the tree (valid until it changes) or
// null; they never fail. Setters return 0, or FPM_ERR_MEMORY when an element
// could not be created (also when there is no tree). List getters append to
// the caller's list: 0, FPM_ERR_CORRUPT when an entry lacked a required part
// (it is skipped, the others are delivered), FPM_ERR_MEMORY when the list
// refused an entry.
#pragma once

#include "ccobject.h"
#include "ccstringcollection.h"
#include "ccstringlist.h"
#include "fpmrecords.h"
#include "fpmstatus.h"

class MarkupNode;
class TarReader;

class FPMPackage : public virtual CcObject, public virtual FPMStatus {
public:
    // Owns a new empty header.
    FPMPackage();
    // Reads the header of the file (Windows form); status FPM_ERR_IO and no
    // tree when it cannot be opened, else as LoadHeader.
    explicit FPMPackage(const char* path);
    // LoadHeader from the descriptor, which is left at the payload.
    explicit FPMPackage(int fd);
    // Views the node, borrowed.
    explicit FPMPackage(MarkupNode* node);
    // Owns a deep copy of the other's tree.
    FPMPackage(const FPMPackage& other);
    ~FPMPackage() override;

    // Owns a deep copy of the other's tree; assigning a package to itself, or
    // one that views part of this tree, keeps the tree whole. When the copy
    // cannot be made the tree stays and the status is FPM_ERR_MEMORY; a
    // package without a tree makes this one treeless too.
    FPMPackage& operator=(const FPMPackage& other);

    // Views the node, borrowed; status 0. Given the tree it already owns, it
    // keeps owning it.
    void SetNode(MarkupNode* node);
    // Owns the node; status 0.
    void AdoptNode(MarkupNode* node);
    // Hands the tree it owns to the caller and is left without one; null
    // (and nothing changes) when the tree is borrowed or there is none.
    MarkupNode* TakeNode();
    // Owns a new empty header; status 0 (FPM_ERR_MEMORY when none could be
    // made).
    void Reset();
    MarkupNode* GetNode() const { return m_node; }
    bool IsBorrowed() const { return m_borrowed != 0; }

    // Reads a header with ReadHeader: owned on success (0); when none was
    // read, a new empty header and FPM_ERR_CORRUPT. The status is returned.
    int LoadHeader(int fd);
    // FPM_ERR_IO (set, tree unchanged) when the file cannot be opened, else
    // as above.
    int LoadHeader(const char* path);
    // Writes the tree as indented markup: 0, or FPM_ERR_IO on any failure
    // (the status is left alone).
    int SaveHeader(int fd) const;
    // Creates or truncates the file with access 0600, then as above.
    int SaveHeader(const char* path) const;

    const char* GetName() const;
    const char* GetVersion() const;
    const char* GetFilename() const;
    int SetName(const char* name);
    int SetVersion(const char* version);
    int SetDescription(const char* description);
    int SetFilename(const char* filename);

    // The description in the first of the languages that it has, else in
    // "EN", else in its first language; without a list only "EN". A plain
    // text description serves every language.
    const char* GetDescription(const CcStringCollection* languages) const;
    // Null unless IsPatch; else the rule of GetDescription on "Patch".
    const char* GetPatchDescription(const CcStringCollection* languages) const;

    int GetDependencies(FPMDependencyList& list) const;
    // Replaces the dependencies; a record without a name stops with
    // FPM_ERR_CORRUPT (the ones before it stay written).
    int SetDependencies(const FPMDependencyList& list);
    int GetLanguages(FPMLanguageList& list) const;
    // Replaces the languages; a record without langtag or name stops with
    // FPM_ERR_CORRUPT.
    int SetLanguages(const FPMLanguageList& list);
    // Appends one entry: 0, FPM_ERR_INTERNAL when there is no "Languages"
    // to add it to, FPM_ERR_MEMORY when the entry could not be made.
    int AddLanguage(const FPMLanguage& language);
    void RemoveLanguages();
    // A slave dependency on each language entry's package at its version;
    // nothing is added when an entry is incomplete (FPM_ERR_CORRUPT).
    int GetLanguageDependencies(FPMDependencyList& list) const;

    int GetDevices(CcStringCollection& list) const;
    int GetPredecessors(CcStringCollection& list) const;
    int GetPlatforms(CcStringCollection& list) const;
    int SetPlatforms(const CcStringCollection& list);

    // The payload's files in header order; with backups, each file that a
    // patch replaced is followed by its kept copy (no digest, mode 0).
    virtual int GetFiles(FPMFileList& list, int withBackups) const;

    // The step's commands, replacing the list's content: 0, or
    // FPM_ERR_NOTFOUND (list untouched) when the header has no such step.
    int GetPreStart(CcStringCollection& list) const;
    int GetPostInstall(CcStringCollection& list) const;
    int GetPreRemove(CcStringCollection& list) const;
    int GetPostVerify(CcStringCollection& list) const;
    int SetPreStart(const char* command);
    int SetPostInstall(const char* command);
    int SetPreRemove(const char* command);
    int SetPostVerify(const char* command);

    // "FileSize" as a decimal number; 0 when missing.
    int GetFileSize() const;
    int SetFileSize(int size);

    bool IsSelectable() const;
    bool IsLocalizable() const;
    // The "FPMBundle" flag inside a header (a bundle file is told by its root
    // element's name instead).
    bool IsBundle() const;
    bool IsPatch() const;
    bool IsRestartable() const;
    int SetSelectable(int on);
    int SetLocalizable(int on);
    int SetBundle(int on);
    int SetPatch(int on);

    // No tree, or a root without children.
    bool IsEmpty() const;
    // True without "Platforms"; else when a non-empty entry matches the
    // running machine's platform descriptor.
    bool MatchesPlatform() const;
    // Replaces every occurrence of from by to in the name or text of every
    // node, left to right, never inside text just put in: 0, FPM_ERR_ARGUMENT
    // for a null or empty from or a null to, FPM_ERR_MEMORY.
    int ReplaceText(const char* from, const char* to);
    // Adds a "File" for each file, directory and symbolic link of the
    // archive, with the SHA-1 digest of each file's data: 0; the reader's
    // failure (set); FPM_ERR_UNSUPPORTED (set) for another entry type;
    // FPM_ERR_MEMORY.
    int FillFilesFromPayload(TarReader& reader);

private:
    // Destroys an owned tree unless it is keep.
    void Release(const MarkupNode* keep);
    void Hold(MarkupNode* node, int borrowed);
    MarkupNode* Root() const { return m_node; }
    int GetSteps(const char* step, CcStringCollection& list) const;
    int SetFlag(const char* flag, int on);
    bool HasFlag(const char* flag) const;

    MarkupNode* m_node;  // the header's root element, or null
    int m_borrowed;      // 1: the tree belongs to someone else
};
