#pragma once
#include "templateprint.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class QTimer;

namespace pm {

// "打印设计": the template's HTML on the left, the filled page on the right, refreshed while
// typing; "保存" writes the file, "关闭" asks before dropping unsaved changes.
class TemplateDesigner : public QDialog {
    Q_OBJECT
public:
    // Opens the template at `path`; "保存" writes to `savePath` (the user's copy), or back to
    // `path` when none is given.
    TemplateDesigner(const QString& path, const TemplateData& data, QWidget* parent = nullptr,
                     const QString& savePath = {});

    QString path() const { return path_; } // where "保存" writes
    QString source() const;
    void setSource(const QString& text);
    bool isModified() const;
    // The filled HTML now shown on the right.
    QString previewHtml() const { return previewHtml_; }

public slots:
    bool save();
    void refreshPreview();
    void reject() override;

private:
    void updateTitle();

    QString path_;
    TemplateData data_;
    QPlainTextEdit* edit_;
    QTextBrowser* preview_;
    QLabel* names_;
    QPushButton* save_;
    QPushButton* close_;
    QTimer* timer_;
    QString previewHtml_;
};

} // namespace pm
