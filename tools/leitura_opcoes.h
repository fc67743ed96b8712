// Reading the simulators' command lines: the options in their order, the value an option takes,
// whole numbers in a range, codes of digits, whether the messages come from a file or are
// generated, generated pre-label ids, and the file of messages an option names. A bad value is
// refused with the text the user reads on standard error.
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

// Reads ARGUMENTOS from PRIMEIRO on, each option with LER_OPCAO(i), which moves i to the option's
// last value; the options given, in their order.
template <typename TLerOpcao>
QStringList LerOpcoes(const QStringList& argumentos, qsizetype primeiro, TLerOpcao lerOpcao)
{
    QStringList dadas;
    for (qsizetype i = primeiro; i < argumentos.size(); ++i) {
        dadas.append(argumentos[i]);
        lerOpcao(i);
    }
    return dadas;
}

// Refuses a run that does not take its messages from exactly one of the file ARQUIVO (empty when
// --arquivo is not given) and --gerar, or that gives one of OPCOES_GERACAO among DADAS without
// --gerar.
void ConferirOrigem(const QString& arquivo, bool gerar, const QStringList& dadas, const QStringList& opcoesGeracao);

// Refuses QUANTIDADE pre-label ids counted up from PRIMEIRA when the last would pass 10 digits.
void ConferirPreEtiquetas(qint64 primeira, int quantidade);

// The lines of the file at CAMINHO that are not blank, without their line ends, at most
// QUANTIDADE of them when it is not 0. A file that cannot be read, or has none, is refused; the
// message calls the lines ITENS ("mensagens", "códigos").
QStringList LerLinhasArquivo(const QString& caminho, int quantidade, const QString& itens);
