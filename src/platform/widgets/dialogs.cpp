/*
 * Implements the Qt dialog service and the process-wide switch that lets another DialogService
 * stand in for it. Each box is built on the stack, parented to the active window and run modally
 * with exec. Its answer is read from the button the user clicked, so every call blocks until the
 * box closes. The file dialogs are Qt's own widgets, with an icon provider that picks icons and
 * type names from the path alone. dialogs() hands out the installed service when one is set and
 * otherwise a function-local QtDialogService; installDialogs moves ownership in and out of that
 * slot.
 */
#include "dialogs.h"

#include "chineseui.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace pm {

namespace {

// Null when no window of the application is active; the boxes then open without a parent.
QWidget* parentWindow() { return QApplication::activeWindow(); }

QString programTitle() { return ProgramName(); }

void showOk(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    // NoButton keeps Qt's standard buttons out, so the single button added below carries the
    // Chinese text and the accept role.
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parentWindow());
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
}

// Returns true only when the Yes button was clicked; Escape clicks No, and any other way out also
// leaves clickedButton unequal to yes, so the answer is false.
bool askYesNo(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parentWindow());
    QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    // Enter answers Yes and Escape answers No.
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

// Icons by kind only: the system's icon and type look-ups sniff a file's contents (open, read,
// close), and any close of the database file by this process drops SQLite's POSIX locks.
class PlainIcons : public QAbstractFileIconProvider {
public:
    // Only this overload reaches the system provider, and it is asked by kind, never for a
    // particular file.
    QIcon icon(IconType t) const override { return QFileIconProvider().icon(t); }
    QIcon icon(const QFileInfo& info) const override
    {
        // Every directory gets the folder icon and every other entry the generic file icon, so no
        // file is opened to choose one.
        return icon(info.isDir() ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("文件夹");
        // The type column comes from the suffix alone, e.g. "data.db" shows "DB 文件" and a name
        // without a suffix shows "文件".
        return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix().toUpper() + QStringLiteral(" 文件");
    }
};

// Qt's own dialog (a native one reads icons and contents as it likes), in Chinese.
void prepareFileDialog(QFileDialog& dlg)
{
    // A single static provider serves every dialog; the dialog does not own it, so it has to
    // outlive each dialog that uses it.
    static PlainIcons icons;
    // The native dialog is turned off because it would not use the provider set below.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    dlg.setIconProvider(&icons);
}

// Created on first use and kept until exit; dialogs() falls back to it while nothing is installed.
QtDialogService& builtIn()
{
    static QtDialogService service;
    return service;
}

// Holds the substituted service; it stays empty until installDialogs fills it.
std::unique_ptr<DialogService>& installed()
{
    static std::unique_ptr<DialogService> service;
    return service;
}

} // namespace

void QtDialogService::info(const QString& text, const QString& caption)
{
    showOk(QMessageBox::NoIcon, caption, text);
}

// confirm and question show the same Yes/No box; they differ only in that confirm has a default
// caption.
bool QtDialogService::confirm(const QString& text, const QString& caption) { return askYesNo(caption, text); }

// message and error both use the program name as caption; error adds the critical icon.
void QtDialogService::message(const QString& text) { showOk(QMessageBox::NoIcon, programTitle(), text); }

void QtDialogService::error(const QString& text) { showOk(QMessageBox::Critical, programTitle(), text); }

bool QtDialogService::question(const QString& text, const QString& caption) { return askYesNo(caption, text); }

// Escape clicks Cancel, and any outcome other than Yes or No, such as closing the box, also comes
// back as Cancel.
DialogService::Choice QtDialogService::yesNoCancel(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parentWindow());
    QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return Choice::Yes;
    return box.clickedButton() == no ? Choice::No : Choice::Cancel;
}

QString QtDialogService::openFile(const QString& caption, const QString& filter)
{
    QFileDialog dlg(parentWindow(), caption, QString(), filter);
    prepareFileDialog(dlg);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    // A rejected dialog, or one accepted with nothing selected, returns the empty string that
    // callers treat as cancel.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

QString QtDialogService::saveFile(const QString& caption, const QString& filter, const QString& defaultSuffix)
{
    QFileDialog dlg(parentWindow(), caption, QString(), filter);
    prepareFileDialog(dlg);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // The callers ask their own overwrite question with their own words.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setDefaultSuffix(defaultSuffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    QString path = dlg.selectedFiles().constFirst();
    // Appends the suffix if the chosen path still has none, e.g. with defaultSuffix "csv" a path
    // ending in "out" becomes "out.csv", while "out.txt" is left as it is.
    if (!defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + defaultSuffix;
    return path;
}

QString QtDialogService::inputText(const QString& caption, const QString& label, const QString& text, bool* ok)
{
    QInputDialog dlg(parentWindow());
    dlg.setWindowTitle(caption);
    dlg.setLabelText(label);
    dlg.setTextValue(text);
    dlg.setOkButtonText(QStringLiteral("确定"));
    dlg.setCancelButtonText(QStringLiteral("取消"));
    // An accepted empty entry also returns empty text, so a caller that must tell it apart from
    // cancel has to pass ok; ok may be null.
    const bool accepted = dlg.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dlg.textValue() : QString();
}

// A reference to an installed service dangles once installDialogs replaces it and the caller drops
// the returned pointer.
DialogService& dialogs()
{
    if (installed())
        return *installed();
    return builtIn();
}

std::unique_ptr<DialogService> installDialogs(std::unique_ptr<DialogService> service)
{
    // Installing null brings back the built-in service; the returned pointer is null when the
    // built-in one was active.
    std::unique_ptr<DialogService> previous = std::move(installed());
    installed() = std::move(service);
    return previous;
}

} // namespace pm
