#include "QtMessageSink.h"

#include <QMessageBox>
#include <QPushButton>

void QtMessageSink::ShowErrorMessage(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("エラー"), text);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel);
    box.exec();
}

void QtMessageSink::ShowErrorReport(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tessaro"), text);
    box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    box.exec();
}
