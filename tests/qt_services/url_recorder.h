#pragma once
// Stands in for the user's browser and mail program: tests never open a real
// one through the shell.

#include <QObject>
#include <QUrl>
#include <vector>

class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  std::vector<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened.push_back(url); }
};
