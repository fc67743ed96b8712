// A query on a named connection, in the station's usual vocabulary: statement text with named
// parameters (":nome", bound by name, case-insensitive, repeatable), Open / ExecSQL, rows walked
// with First / Next / Eof, fields read by name. Null stays Null both ways. The statement is
// prepared once and reused until its text changes; Open reads the whole result and releases the
// server's cursor at once.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class QSqlQuery;

enum class TTipoDado { Desconhecido, Texto, Inteiro, Real, DataHora };

class TParametro {
public:
    explicit TParametro(const QString& nome) : FNome(nome) {}

    const QString& Nome() const { return FNome; }
    TTipoDado Tipo() const { return FTipo; }
    const QVariant& Valor() const { return FValor; }
    bool IsNull() const { return FValor.isNull(); }

    TParametro& AsString(const QString& valor);
    TParametro& AsInteger(qint64 valor);
    TParametro& AsFloat(double valor);
    TParametro& AsDateTime(const QDateTime& valor);
    TParametro& AsDate(const QDate& valor);
    // Any value; its type decides how it is bound. A null QVariant binds Null.
    TParametro& Value(const QVariant& valor);
    // Binds Null, keeping the type.
    TParametro& Clear();

private:
    QString FNome;
    TTipoDado FTipo = TTipoDado::Desconhecido;
    QVariant FValor;
};

class TCampo {
public:
    TCampo(const QString& nome, const QVariant& valor) : FNome(nome), FValor(valor) {}

    const QString& Nome() const { return FNome; }
    const QVariant& Value() const { return FValor; }
    bool IsNull() const { return FValor.isNull(); }
    QString AsString() const;
    double AsFloat() const;       // Null and non-numbers read as 0
    qint64 AsInteger() const;     // Null reads as 0; a fraction is rounded to the nearest
    QDateTime AsDateTime() const; // Null reads as an invalid date-time
    TTipoDado Tipo() const;

private:
    QString FNome;
    QVariant FValor;
};

class TQuery {
public:
    TQuery(const QString& conexao, const QString& sql = {});
    ~TQuery();
    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;

    const QString& Conexao() const { return FConexao; }
    const QString& SQL() const { return FSQL; }
    // Replaces the statement text; closes the query and drops the parameters.
    void SetSQL(const QString& sql);

    QStringList Params() const;   // names in order of first appearance, as written
    bool TemParametro(const QString& nome) const;
    TParametro& ParamByName(const QString& nome);

    void Open();
    int ExecSQL();                // rows affected
    // From now on Open keeps what it read, by the values bound, and answers the same values again
    // without a statement while the rarely-changing tables keep their version (TVersaoCadastros)
    // and the connection stays the same. Only for statements that read nothing else.
    void ManterResultado();
    void Close();
    // Drops the prepared statement, so that the connection can be closed; the next Open or
    // ExecSQL prepares it again.
    void Desconectar();
    bool Active() const { return FAtiva; }

    bool IsEmpty() const { return FLinhas.isEmpty(); }
    int RecordCount() const { return FLinhas.size(); }
    bool Eof() const { return FLinha >= FLinhas.size(); }
    void First() { FLinha = 0; }
    void Next();
    int RecNo() const { return FLinha; }

    // Statements executed by every query of the process so far (for measurements).
    static quint64 ComandosExecutados();

    int FieldCount() const { return FColunas.size(); }
    QStringList NomesCampos() const { return FColunas; }
    bool TemCampo(const QString& nome) const;
    TCampo FieldByName(const QString& nome) const;
    TCampo Fields(int indice) const;
    // The type of column INDICE as a field-list layout sees it: that of the first row's value,
    // or, with no rows or a null there, the one the driver declares for the column (text for a
    // date column on SQLite, where dates are stored as text).
    TTipoDado TipoColuna(int indice) const;

private:
    void Preparar();
    void Executar();
    // Hands the statement and its values to the statement log.
    void Registrar() const;
    // The result kept for the values bound now, put back as if read; whether there was one.
    bool AbrirGuardado();
    void Guardar();
    QString ChaveValores() const;
    int IndiceCampo(const QString& nome) const;
    void VerificarIndice(int indice) const;

    QString FConexao;
    QString FSQL;
    QString FSQLPosicional;
    QStringList FOrdemParametros;  // one entry per placeholder, lower-cased
    std::vector<std::unique_ptr<TParametro>> FParametros;
    std::unique_ptr<QSqlQuery> FQuery;
    bool FPreparada = false;
    quint64 FGeracao = 0;          // of the connection when the statement was prepared
    bool FAtiva = false;
    QStringList FColunas;
    QVector<QMetaType> FTiposColunas;  // as the driver declares them
    QVector<QVector<QVariant>> FLinhas;
    int FLinha = 0;

    struct TResultadoGuardado {
        QStringList colunas;
        QVector<QMetaType> tipos;
        QVector<QVector<QVariant>> linhas;
    };
    bool FManterResultado = false;
    qint64 FVersaoGuardados = -1;
    quint64 FGeracaoGuardados = 0;
    QHash<QString, TResultadoGuardado> FGuardados;
};
