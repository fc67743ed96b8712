/*
 * Writes the statement log as compact JSON lines to one file shared by the whole process. Abrir
 * puts the file in place and then raises the flag that Ativo returns, which TQuery checks before
 * it gathers any parameters. Statements and transaction steps both end in Escrever, which writes
 * nothing while there is no file. One mutex guards the file and each write, so that lines from
 * different threads do not mix.
 */
#include "registro_comandos.h"

#include "erro.h"
#include "query.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <atomic>
#include <memory>

namespace {

std::atomic<bool> ativo = false;

QMutex& Trava()
{
    static QMutex trava;
    return trava;
}

std::unique_ptr<QFile>& Arquivo()
{
    static std::unique_ptr<QFile> arquivo;
    return arquivo;
}

QString NomeTipo(TTipoDado tipo)
{
    switch (tipo) {
    case TTipoDado::Texto: return "texto";
    case TTipoDado::Inteiro: return "inteiro";
    case TTipoDado::Real: return "real";
    case TTipoDado::DataHora: return "datahora";
    case TTipoDado::Desconhecido: break;
    }
    return "desconhecido";
}

QJsonValue ValorJson(const TParametro& p)
{
    // Tested first, so that a null of any type is written as JSON null and not as an empty text or
    // 0.
    if (p.IsNull())
        return QJsonValue::Null;
    if (p.Tipo() == TTipoDado::DataHora)
        return p.Valor().toDateTime().toString(Qt::ISODateWithMs);
    if (p.Tipo() == TTipoDado::Inteiro || p.Tipo() == TTipoDado::Real)
        return p.Valor().toDouble();
    return p.Valor().toString();
}

void Escrever(const QJsonObject& registro)
{
    QMutexLocker l(&Trava());
    if (Arquivo())
        Arquivo()->write(QJsonDocument(registro).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace

void TRegistroComandos::Abrir(const QString& arquivo)
{
    auto f = std::make_unique<QFile>(arquivo);
    // Unbuffered, so that each line is handed to the system at once and is not lost in the process
    // if it ends abruptly.
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw EErroConfiguracao("Não foi possível gravar o registro de comandos \"" + arquivo
                                + "\": " + f->errorString());
    QMutexLocker l(&Trava());
    Arquivo() = std::move(f);
    ativo = true;
}

bool TRegistroComandos::Ativo()
{
    return ativo;
}

void TRegistroComandos::Registrar(const QString& conexao, const QString& sql,
                                  const std::vector<const TParametro*>& parametros)
{
    QJsonArray valores;
    for (const TParametro* p : parametros)
        valores.append(QJsonObject{{"nome", p->Nome()}, {"tipo", NomeTipo(p->Tipo())}, {"valor", ValorJson(*p)}});
    Escrever(QJsonObject{{"conexao", conexao}, {"sql", sql}, {"parametros", valores}});
}

void TRegistroComandos::RegistrarTransacao(const QString& conexao, const QString& passo)
{
    Escrever(QJsonObject{{"conexao", conexao}, {"transacao", passo}});
}
