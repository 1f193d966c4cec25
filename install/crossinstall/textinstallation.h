// TextInstallation: the console front end of the installer (option -t), also
// the object that shows the help text. Every question of the engine becomes a
// dialogue on standard input and output. Once input has ended nothing is
// asked again: each question takes the answer that changes least.
#pragma once

#include <functional>
#include <vector>

#include "installation.h"

class CcTextProgress;
class QString;
class QTextStream;

class TextInstallation : public Installation {
public:
    explicit TextInstallation(CmdLine* cmdLine);
    ~TextInstallation() override;

    void OfferReboot(CmdLine* cmdLine) override;
    int Print(const char* sid, int layout) override;
    int QueryUpgrade(CmdLine* cmdLine) override;
    int QueryBackup() override;
    int ConfirmDependencyRemoval(CcDynStringList* packages, CmdLine* cmdLine) override;
    int InstallPackage(CcDynStringList* files, int reserved, FPMResultList* results, CcProgress* progress,
                       const char* displayName) override;
    int EnterSettings(CmdLine* cmdLine) override;
    int RunInstall(CmdLine* cmdLine) override;
    int ShowSummary() override;
    int ShowFlaggedTargetDir() override;
    int QueryContinue(int code) override;
    int QueryUninstallType(CmdLine* cmdLine) override;
    int SmartRemove(const char* name, FPMResultList* results, CcProgress* progress,
                    const char* displayName) override;
    int ForcedSmartRemove(const char* name, FPMResultList* results, CcProgress* progress,
                          const char* displayName) override;
    int RunUninstall(CmdLine* cmdLine) override;
    int CompleteUninstallWarning() override;

    // The settings prompts.
    virtual void PromptMachineName();
    virtual int PromptInstallDirectory();
    virtual int ConfirmNewDirectory();
    // kInstallSuccess, kInstallFailAllPortsInUseErr (no free port),
    // kPortOutOfRange (ask again), kPortInUse (taken; ask again).
    virtual int PromptPortNumber();
    virtual int ApplyPortDefaults(CmdLine* cmdLine);

    // 1 when the licence was accepted.
    int ShowLicense();
    void WaitForKey();
    // One line of input without its newline, decoded; "" at the end of input.
    QString ReadLine();
    // kInstallSuccess, or kInstallFailTargetdir when the directory may not
    // or cannot be used.
    int CheckInstallDirectory();
    // 1 install into it, 0 choose another, kNoAnswer at the end of input.
    int ConfirmNonEmptyDirectory();
    int PromptTargetDirectory(CmdLine* cmdLine);

    // Ends a line that a question answered from a pipe or a progress bar
    // left open, for text that others write to standard output.
    void EndLine();

    // A yes/no question's answer when input has ended.
    static constexpr int kNoAnswer = -1;

protected:
    // The key's text, decoded; "__unknown_string_id__" (reported) when the
    // string file lacks it.
    QString Text(const char* sid);
    // The text as it stands, flushed at once: the progress bars and the
    // engine write to the same standard output through C stdio.
    void Write(const QString& text);
    void WriteText(const char* sid);
    // " (first/second) " after a question.
    void WriteChoice(const char* first, const char* second);
    void WriteYesNoChoice();
    // One line into answer: false at the end of input.
    bool ReadAnswer(QString& answer);
    // Waits for one character, or the end of input.
    void ReadOneCharacter();
    // After an answer was read: whether its question's line is left open.
    void NoteAnswerRead();
    // Shows the question through ask and reads answers until one is the
    // text of oneWord (1) or of zeroWord (0); kNoAnswer at the end of input.
    int ReadChoice(const char* oneWord, const char* zeroWord, const std::function<void()>& ask);
    // The question with layout, then the yes/no choice: 1, 0 or kNoAnswer.
    int AskYesNo(const char* sid, int layout);
    // 1 when the answer is the no word.
    int IsNoAnswer(const QString& answer);
    // A new console bar for one call; kept until this object goes.
    CcTextProgress* NewProgress();
    // The heading of a package call, unless displayName is null or the
    // no-name marker.
    void WriteHeading(const char* sid, const char* displayName);

private:
    QTextStream* m_out;
    CcTextProgress* m_textProgress;  // the bar made last
    std::vector<CcTextProgress*> m_bars;
    bool m_inputEnded;
    bool m_lineOpen;        // a piped answer or a progress bar left the line open
    bool m_lineEnded;       // the last text written ended its line
    // The -p value, offered at the port prompt and tested as if typed.
    bool m_hasCmdLinePort = false;
    int m_cmdLinePort = 0;
};
