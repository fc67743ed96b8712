/*
 * Turns what a PostgreSQL server appends to its log into lock-wait figures and query plans.
 * TLogServidor keeps a byte position in the file: the caller marks it, runs its statements, then
 * Linhas reads from there to the end without moving the mark. Contar and PlanosRegistrados work on
 * those lines alone, telling server processes apart by the number in brackets.
 */
#include "log_servidor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Lines searched after a wait's own line: for a wait at index 10, indexes 11 to 14.
constexpr int LinhasContexto = 4;

QString ArquivoLog()
{
    const QString pasta = qEnvironmentVariable("ESTACAO_TESTE_PG_DIR");
    if (pasta.isEmpty())
        qFatal("defina ESTACAO_TESTE_PG_DIR com a pasta do PostgreSQL da medição");
    // The data folder is resolved through links first, so the log is looked for beside the real
    // folder.
    const QFileInfo dados(QFileInfo(pasta + "/dados").canonicalFilePath());
    return dados.dir().filePath("servidor.log");
}

// The digits of "[4711] ", or an empty string for a line without them, such as a tabbed
// continuation line.
QString Processo(const QString& linha)
{
    static const QRegularExpression processo("\\[(\\d+)\\] ");
    return processo.match(linha).captured(1);
}

// What the CONTEXT of the wait logged at line I names: the relation being updated, else the SQL
// function running (the CONTEXT line and its continuation lines, of the same server process).
QString OrigemDaEspera(const QStringList& linhas, qsizetype i)
{
    static const QRegularExpression relacao("relation \"([^\"]+)\"");
    static const QRegularExpression funcao("function \"([^\"]+)\"");
    const QString processo = Processo(linhas[i]);
    QString contexto;
    // Lines of other processes may come before the CONTEXT and are passed over; once it is found,
    // the first line without a leading tab ends it.
    for (qsizetype j = i + 1; j < std::min(linhas.size(), i + 1 + LinhasContexto); ++j) {
        if (linhas[j].contains("CONTEXT:") && Processo(linhas[j]) == processo)
            contexto = linhas[j];
        else if (!contexto.isEmpty() && linhas[j].startsWith('\t'))
            contexto += linhas[j];
        else if (!contexto.isEmpty())
            break;
    }
    const auto r = relacao.match(contexto);
    if (r.hasMatch())
        return r.captured(1);
    const auto f = funcao.match(contexto);
    return f.hasMatch() ? "função " + f.captured(1) : QString();
}

} // namespace

TLogServidor::TLogServidor() : FArquivo(ArquivoLog())
{
    Marcar();
}

void TLogServidor::Marcar()
{
    FMarca = QFileInfo(FArquivo).size();
}

QStringList TLogServidor::Linhas() const
{
    QFile f(FArquivo);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(FMarca))
        qFatal("não foi possível ler o log do servidor %s", qPrintable(FArquivo));
    QByteArray novos = f.readAll();
    // The server may be halfway through a line, so the text after the last newline is dropped.
    novos.truncate(novos.lastIndexOf('\n'));
    return QString::fromUtf8(novos).split('\n', Qt::SkipEmptyParts);
}

TEsperasBloqueio TEsperasBloqueio::Contar(const QStringList& linhas)
{
    static const QRegularExpression espera("still waiting for (\\w+ on \\w+)");
    static const QRegularExpression obtido("acquired \\w+ on .* after ([0-9.]+) ms");
    TEsperasBloqueio e;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const auto m = espera.match(linhas[i]);
        if (m.hasMatch()) {
            ++e.esperas;
            const QString origem = OrigemDaEspera(linhas, i);
            ++e.porObjeto[m.captured(1) + (origem.isEmpty() ? QString() : " (" + origem + ")")];
        }
        const auto fim = obtido.match(linhas[i]);
        if (fim.hasMatch()) {
            e.totalMs += fim.captured(1).toDouble();
            e.maximoMs = std::max(e.maximoMs, fim.captured(1).toDouble());
        }
    }
    return e;
}

QString TEsperasBloqueio::Descrever() const
{
    QStringList objetos;
    for (auto it = porObjeto.begin(); it != porObjeto.end(); ++it)
        objetos.append(QString("%1 x %2").arg(it.value()).arg(it.key()));
    return QString("%1 esperas por bloqueio acima de 10 ms, %2 ms esperados ao todo, a maior de %3 ms%4")
        .arg(esperas)
        .arg(totalMs, 0, 'f', 1)
        .arg(maximoMs, 0, 'f', 1)
        .arg(objetos.isEmpty() ? QString() : ": " + objetos.join("; "));
}

QList<QStringList> PlanosRegistrados(const QStringList& linhas, qint64 pid)
{
    const QString inicio = QString("[%1] LOG:  duration: ").arg(pid);
    QList<QStringList> planos;
    bool dentro = false;
    for (const QString& linha : linhas) {
        if (linha.contains(inicio) && linha.endsWith("plan:")) {
            planos.append(QStringList());
            dentro = true;
        } else if (!dentro || !linha.startsWith('\t')) {
            dentro = false;
        } else if (!linha.startsWith("\tQuery Text:")) {
            // Only the leading tab goes; the plan's own indentation stays.
            planos.last().append(linha.mid(1));
        }
    }
    return planos;
}
