/*
 * Keeps a table from connection name to configuration, dialect, prepared queries and generation,
 * beside Qt's own list of connections. Opening, creating and cloning all end in AbrirPreparada,
 * which enters the name in the table only once the database is open and prepared. Later calls find
 * it through Estado, which raises EErroBanco for a name that is not there. One mutex guards the
 * table and is held only for the lookup or the change, so a slow server does not block threads
 * working on other connections.
 */
#include "conexao.h"

#include "erro.h"
#include "query.h"
#include "registro_comandos.h"

#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <memory>

namespace {

using TConsultasPreparadas = std::map<QString, std::unique_ptr<TQuery>>;

// A copy shares the query map and the dialect with the table's entry, but has its own geracao; a
// new generation therefore has to be written to the entry itself.
struct TEstadoConexao {
    TConfiguracao configuracao;
    std::shared_ptr<const TDialeto> dialeto;
    std::shared_ptr<TConsultasPreparadas> consultas = std::make_shared<TConsultasPreparadas>();
    quint64 geracao = 0;
};

QMutex& Trava()
{
    static QMutex trava;
    return trava;
}

QHash<QString, TEstadoConexao>& Registro()
{
    static QHash<QString, TEstadoConexao> registro;
    return registro;
}

std::function<void(const QString&)>& AoConectar()
{
    static std::function<void(const QString&)> passos;
    return passos;
}

// Returns a copy, so the caller can go on after the lock is released even if another thread
// changes the table; the shared pointers keep the query map and dialect alive meanwhile.
TEstadoConexao Estado(const QString& nome)
{
    QMutexLocker l(&Trava());
    const auto it = Registro().constFind(nome);
    if (it == Registro().constEnd())
        throw EErroBanco(QString("Conexão \"%1\" não está aberta.").arg(nome));
    return *it;
}

// Opens BANCO and prepares it; on failure the connection is removed and the reason raised.
// BANCO is the only handle of the connection, so that a failed one can be removed cleanly.
void AbrirPreparada(const QString& nome, QSqlDatabase&& banco, const TEstadoConexao& estado,
                    bool criar)
{
    try {
        if (!banco.open())
            throw EErroBanco("Não foi possível conectar ao banco de dados: "
                             + TextoErroBanco(banco.lastError()));
        estado.dialeto->PrepararConexao(banco, estado.configuracao, criar);
    } catch (...) {
        banco.close();
        // Qt wants no handle left when a connection is removed. BANCO refers to the caller's
        // variable, so this assignment empties that one too.
        banco = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome);
        throw;
    }
    QMutexLocker l(&Trava());
    Registro().insert(nome, estado);
}

void AbrirComCriacao(const QString& nome, const TConfiguracao& configuracao, bool criar)
{
    if (TConexao::Aberta(nome))
        throw EErroBanco(QString("Conexão \"%1\" já está aberta.").arg(nome));
    // addDatabase replaces a connection already using the name, hence the check above comes first.
    TEstadoConexao estado{configuracao, TDialeto::Criar(configuracao.driver)};
    QSqlDatabase banco = QSqlDatabase::addDatabase(estado.dialeto->NomeDriverQt(), nome);
    estado.dialeto->DefinirParametrosConexao(banco, configuracao);
    AbrirPreparada(nome, std::move(banco), estado, criar);
}

} // namespace

void TConexao::Abrir(const QString& nome, const TConfiguracao& configuracao)
{
    AbrirComCriacao(nome, configuracao, false);
}

void TConexao::Criar(const QString& nome, const TConfiguracao& configuracao)
{
    AbrirComCriacao(nome, configuracao, true);
}

void TConexao::Clonar(const QString& origem, const QString& nome)
{
    TEstadoConexao estado = Estado(origem);
    // The copied state still points to the queries of ORIGEM, which run on that connection and
    // belong to its thread; the clone needs an empty map of its own.
    estado.consultas = std::make_shared<TConsultasPreparadas>();
    if (Aberta(nome))
        throw EErroBanco(QString("Conexão \"%1\" já está aberta.").arg(nome));
    AbrirPreparada(nome, QSqlDatabase::cloneDatabase(origem, nome), estado, false);
    if (AoConectar())
        AoConectar()(nome);
}

void TConexao::Fechar(const QString& nome)
{
    // The map is taken out under the lock and emptied after it. The queries have to go before
    // their connection is closed and removed. An unknown name yields a default entry, so closing
    // it raises nothing.
    std::shared_ptr<TConsultasPreparadas> consultas;
    {
        QMutexLocker l(&Trava());
        consultas = Registro().value(nome).consultas;
        Registro().remove(nome);
    }
    if (consultas)
        consultas->clear();
    {
        // The block ends the life of this handle before removeDatabase; the false keeps Qt from
        // opening the connection just to close it.
        QSqlDatabase banco = QSqlDatabase::database(nome, false);
        if (banco.isValid())
            banco.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

bool TConexao::Aberta(const QString& nome)
{
    QMutexLocker l(&Trava());
    return Registro().contains(nome);
}

bool TConexao::Restabelecer(const QString& nome)
{
    const TEstadoConexao estado = Estado(nome);
    QSqlDatabase banco = QSqlDatabase::database(nome, false);
    if (banco.isOpen() && QSqlQuery(banco).exec("SELECT 1"))
        return true;
    // The statements belonged to the lost session. This empties the map shared with the table, so
    // references obtained earlier from ConsultaPreparada end here and must be asked for again.
    estado.consultas->clear();
    {
        QMutexLocker l(&Trava());
        const auto it = Registro().find(nome);
        // Raised before the attempt to open, so failed attempts count too: from 3, two failures
        // and a success leave 6. Callers may compare generations only for being different.
        if (it != Registro().end())
            ++it->geracao;
    }
    banco.close();
    if (!banco.open())
        return false;
    estado.dialeto->PrepararConexao(banco, estado.configuracao, false);
    if (AoConectar())
        AoConectar()(nome);
    return true;
}

quint64 TConexao::Geracao(const QString& nome)
{
    return Estado(nome).geracao;
}

QSqlDatabase TConexao::Banco(const QString& nome)
{
    // Called only to raise when the name is not registered.
    Estado(nome);
    return QSqlDatabase::database(nome, false);
}

std::shared_ptr<const TDialeto> TConexao::Dialeto(const QString& nome)
{
    return Estado(nome).dialeto;
}

TConfiguracao TConexao::Configuracao(const QString& nome)
{
    return Estado(nome).configuracao;
}

void TConexao::DefinirAoConectar(std::function<void(const QString&)> passos)
{
    QMutexLocker l(&Trava());
    AoConectar() = std::move(passos);
}

TQuery& TConexao::ConsultaPreparada(const QString& nome, const QString& sql)
{
    TConsultasPreparadas& consultas = *Estado(nome).consultas;
    // The map holds pointers, so the returned reference stays valid while other statements are
    // added. If building the query raises, the entry stays null and the next call tries again.
    auto& consulta = consultas[sql];
    if (!consulta)
        consulta = std::make_unique<TQuery>(nome, sql);
    return *consulta;
}

TQuery& TConexao::ConsultaGuardada(const QString& nome, const QString& sql)
{
    TQuery& consulta = ConsultaPreparada(nome, sql);
    consulta.ManterResultado();
    return consulta;
}

void TConexao::IniciarTransacao(const QString& nome)
{
    QSqlDatabase banco = Banco(nome);
    Dialeto(nome)->IniciarTransacao(banco);
    if (TRegistroComandos::Ativo())
        TRegistroComandos::RegistrarTransacao(nome, "iniciar");
}

void TConexao::Confirmar(const QString& nome)
{
    QSqlDatabase banco = Banco(nome);
    if (!banco.commit())
        throw EErroBanco("Não foi possível confirmar a transação: "
                         + TextoErroBanco(banco.lastError()));
    if (TRegistroComandos::Ativo())
        TRegistroComandos::RegistrarTransacao(nome, "confirmar");
}

void TConexao::ExecutarEmTransacao(const QString& nome, const std::function<void()>& passos)
{
    // Outside the try: when the start fails there is nothing to take back. Confirmar is inside, so
    // a failed commit is also rolled back.
    IniciarTransacao(nome);
    try {
        passos();
        Confirmar(nome);
    } catch (...) {
        try {
            Desfazer(nome);
        } catch (const std::exception&) {
        }
        throw;
    }
}

void TConexao::Desfazer(const QString& nome)
{
    QSqlDatabase banco = Banco(nome);
    if (!banco.rollback())
        throw EErroBanco("Não foi possível desfazer a transação: "
                         + TextoErroBanco(banco.lastError()));
    if (TRegistroComandos::Ativo())
        TRegistroComandos::RegistrarTransacao(nome, "desfazer");
}
