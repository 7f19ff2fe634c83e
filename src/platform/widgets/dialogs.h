#pragma once
#include <QString>
#include <memory>

namespace pm {

// Every message box and file dialog of the program goes through this service, so tests can
// install a scripted one that records the texts and answers the questions.
class DialogService {
public:
    virtual ~DialogService() = default;

    // Message with the caption and one OK button, no icon.
    virtual void info(const QString& text, const QString& caption) = 0;
    // Yes/No; true only for Yes.
    virtual bool confirm(const QString& text, const QString& caption = QStringLiteral("确认")) = 0;
    // A plain message box under the program's own title.
    virtual void message(const QString& text) = 0;
    // An error text as it stands, e.g. "错误:..." from a refused save.
    virtual void error(const QString& text) = 0;
    // Yes/No with a caption; true only for Yes.
    virtual bool question(const QString& text, const QString& caption) = 0;
    // 是/否/取消, e.g. whether to save changes before a window closes.
    enum class Choice { Yes, No, Cancel };
    virtual Choice yesNoCancel(const QString& text, const QString& caption) = 0;
    // Empty text when cancelled.
    virtual QString openFile(const QString& caption, const QString& filter) = 0;
    // Empty text when cancelled. Never asks about overwriting: the caller decides that.
    // A name typed without an extension gets defaultSuffix.
    virtual QString saveFile(const QString& caption, const QString& filter, const QString& defaultSuffix) = 0;
    // *ok is false when cancelled.
    virtual QString inputText(const QString& caption, const QString& label, const QString& text, bool* ok) = 0;
};

// Message boxes and file dialogs of Qt with Chinese button texts. The file dialogs are Qt's own
// and never read a file's contents or icon: opening and closing the embedded database file
// outside SQLite would drop SQLite's locks on it.
class QtDialogService : public DialogService {
public:
    void info(const QString& text, const QString& caption) override;
    bool confirm(const QString& text, const QString& caption = QStringLiteral("确认")) override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    bool question(const QString& text, const QString& caption) override;
    Choice yesNoCancel(const QString& text, const QString& caption) override;
    QString openFile(const QString& caption, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& filter, const QString& defaultSuffix) override;
    QString inputText(const QString& caption, const QString& label, const QString& text, bool* ok) override;
};

// The installed service; a QtDialogService until something else is installed.
DialogService& dialogs();
// Installs a service and hands back the one it replaces (null for the built-in default).
std::unique_ptr<DialogService> installDialogs(std::unique_ptr<DialogService> service);

// The tool service's names for the two most used boxes.
inline void Info(const QString& text, const QString& caption) { dialogs().info(text, caption); }
inline bool Confirm(const QString& text) { return dialogs().confirm(text); }
// Every delete asks first, under the caption "提示".
inline bool ConfirmDelete(const QString& text = QStringLiteral("删除当前记录吗？"))
{
    return dialogs().confirm(text, QStringLiteral("提示"));
}

} // namespace pm
