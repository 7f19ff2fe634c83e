#include "dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace pm {

namespace {

QWidget* parentWindow() { return QApplication::activeWindow(); }

QString programTitle()
{
    const QString t = QGuiApplication::applicationDisplayName();
    return t.isEmpty() ? QStringLiteral("提示") : t;
}

void showOk(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parentWindow());
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
}

bool askYesNo(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parentWindow());
    QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

QtDialogService& builtIn()
{
    static QtDialogService service;
    return service;
}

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

bool QtDialogService::confirm(const QString& text, const QString& caption) { return askYesNo(caption, text); }

void QtDialogService::message(const QString& text) { showOk(QMessageBox::NoIcon, programTitle(), text); }

void QtDialogService::error(const QString& text) { showOk(QMessageBox::Critical, programTitle(), text); }

bool QtDialogService::question(const QString& text, const QString& caption) { return askYesNo(caption, text); }

QString QtDialogService::openFile(const QString& caption, const QString& filter)
{
    QFileDialog dlg(parentWindow(), caption, QString(), filter);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

QString QtDialogService::saveFile(const QString& caption, const QString& filter, const QString& defaultSuffix)
{
    QFileDialog dlg(parentWindow(), caption, QString(), filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // The callers ask their own overwrite question with their own words.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setDefaultSuffix(defaultSuffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    QString path = dlg.selectedFiles().constFirst();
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
    const bool accepted = dlg.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dlg.textValue() : QString();
}

DialogService& dialogs()
{
    if (installed())
        return *installed();
    return builtIn();
}

std::unique_ptr<DialogService> installDialogs(std::unique_ptr<DialogService> service)
{
    std::unique_ptr<DialogService> previous = std::move(installed());
    installed() = std::move(service);
    return previous;
}

} // namespace pm
