// The simulators run as programs in the tests: the wait for their end, what they print as lines,
// the files they read, and the checks of their help and of a run they refuse.
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// How long a test waits for a program, in ms.
inline constexpr int Espera = 60000;

// Waits for P to end, running the event loop meanwhile, at most Espera; whether it ended.
bool EsperarFim(QProcess& p);

// The lines of SAIDA, without the empty ones.
QStringList Linhas(const QByteArray& saida);

// Writes CONTEUDO in UTF-8 into the file NOME of PASTA and returns its path.
QString EscreverArquivo(const QTemporaryDir& pasta, const QString& nome, const QString& conteudo);

// Runs PROGRAMA with --help: it ends with 0 and its help names each of TEXTOS.
void ConferirAjuda(const QString& programa, const QStringList& textos);

// Runs PROGRAMA with ARGUMENTOS: it ends normally with SAIDA, says MENSAGEM on standard error
// and prints nothing on standard output.
void ConferirRecusa(const QString& programa, const QStringList& argumentos, int saida, const QString& mensagem);
