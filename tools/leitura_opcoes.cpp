/*
 * Turns command-line text into checked values: a function here either returns something usable or
 * leaves through the exception that Recusar throws. The value readers share the index with the
 * loop of LerOpcoes, leaving it on the value so that the loop's own increment reaches the next
 * option.
 */
#include "leitura_opcoes.h"

#include <QFile>
#include <QRegularExpression>

// Callers count on this never returning: they go on without an else, as if the check had passed.
void Recusar(const QString& mensagem)
{
    throw EErroArgumento{mensagem};
}

QString LerValor(const QStringList& argumentos, qsizetype& i)
{
    // The size is tested first, so the next argument is read only if there is one. A single dash
    // passes, which lets a negative number such as -5 through.
    if (i + 1 >= argumentos.size() || argumentos[i + 1].startsWith("--"))
        Recusar(QString("A opção %1 exige um valor.").arg(argumentos[i]));
    return argumentos[++i];
}

QString LerValorTexto(const QStringList& argumentos, qsizetype& i)
{
    if (i + 1 >= argumentos.size())
        Recusar(QString("A opção %1 exige um valor.").arg(argumentos[i]));
    return argumentos[++i];
}

qint64 LerInteiro(const QString& opcao, const QString& texto, qint64 minimo, qint64 maximo)
{
    bool ok = false;
    const qint64 valor = texto.toLongLong(&ok);
    // Text that is empty, not a number or too large for 64 bits clears ok; both limits are
    // themselves accepted.
    if (!ok || valor < minimo || valor > maximo)
        Recusar(QString("Valor inválido para %1: \"%2\" (de %3 a %4).").arg(opcao, texto).arg(minimo).arg(maximo));
    return valor;
}

QString LerDigitos(const QString& opcao, const QString& texto, int tamanho)
{
    static const QRegularExpression digitos("^[0-9]+$");
    if (!digitos.match(texto).hasMatch() || texto.size() > tamanho)
        Recusar(QString("Valor inválido para %1: \"%2\" (até %3 dígitos).").arg(opcao, texto).arg(tamanho));
    // Returned as text, so leading zeros survive: 007 stays 007.
    return texto;
}

void ConferirOrigem(const QString& arquivo, bool gerar, const QStringList& dadas, const QStringList& opcoesGeracao)
{
    // The two sides are equal when both sources are given or when neither is.
    if (gerar == !arquivo.isEmpty())
        Recusar("Use --arquivo ARQUIVO ou --gerar (uma das duas).");
    for (const QString& opcao : dadas) {
        if (!gerar && opcoesGeracao.contains(opcao))
            Recusar(QString("A opção %1 só vale com --gerar.").arg(opcao));
    }
}

void ConferirPreEtiquetas(qint64 primeira, int quantidade)
{
    // The first id counts as one, hence the minus 1: from 9999999990, 10 ids end at 9999999999 and
    // pass, while 11 reach 10000000000 and are refused.
    if (QString::number(primeira + quantidade - 1).size() > 10)
        Recusar("As pré-etiquetas geradas passariam de 10 dígitos.");
}

QStringList LerLinhasArquivo(const QString& caminho, int quantidade, const QString& itens)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        Recusar(QString("Não foi possível ler o arquivo \"%1\": %2.").arg(caminho, arquivo.errorString()));
    QStringList linhas;
    for (const QString& linha : QString::fromUtf8(arquivo.readAll()).split('\n')) {
        // Trimming serves only the blank test; a line that is kept retains its own leading and
        // trailing spaces.
        if (!linha.trimmed().isEmpty())
            linhas.append(linha.endsWith('\r') ? linha.chopped(1) : linha);
    }
    if (linhas.isEmpty())
        Recusar(QString("O arquivo \"%1\" não tem %2.").arg(caminho, itens));
    return quantidade > 0 ? linhas.mid(0, quantidade) : linhas;
}
