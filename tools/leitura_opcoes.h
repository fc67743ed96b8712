// Reading the simulators' command lines: the value an option takes, whole numbers in a range,
// codes of digits, and the file of messages an option names. A bad value is refused with the
// text the user reads on standard error.
#pragma once

#include <QString>
#include <QStringList>

// A bad command line; the message tells what is wrong.
struct EErroArgumento {
    QString mensagem;
};

// Raises EErroArgumento with MENSAGEM.
[[noreturn]] void Recusar(const QString& mensagem);

// The value after the option at I, which then moves to it; a missing value, or the next option
// in its place, is refused.
QString LerValor(const QStringList& argumentos, qsizetype& i);

// Like LerValor, for a text option, whose value may be empty or start with "--".
QString LerValorTexto(const QStringList& argumentos, qsizetype& i);

// TEXTO as a whole number from MINIMO to MAXIMO, the value of OPCAO.
qint64 LerInteiro(const QString& opcao, const QString& texto, qint64 minimo, qint64 maximo);

// TEXTO as it is when it has only digits, at most TAMANHO of them, the value of OPCAO.
QString LerDigitos(const QString& opcao, const QString& texto, int tamanho);

// The lines of the file at CAMINHO that are not blank, without their line ends, at most
// QUANTIDADE of them when it is not 0. A file that cannot be read, or has none, is refused; the
// message calls the lines ITENS ("mensagens", "códigos").
QStringList LerLinhasArquivo(const QString& caminho, int quantidade, const QString& itens);
