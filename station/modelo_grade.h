// The station grid's rows (the day's audit rows) as a table model: captions, formats and the
// colour of a row by the error code of its message.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QVariant>
#include <QVector>
#include <optional>

class TQuery;

// Colour of the "Erros gerais" square (7697919) and of the "Caixa já utilizada" square (8454143).
inline const QColor CorErrosGerais(255, 117, 117);
inline const QColor CorCaixaUtilizada(255, 255, 128);

// The background of a row with message MENSAGEM: code 5 of an "ERROR" text yellow, codes 1 to 4
// and 6 to 9999 light red, none otherwise.
std::optional<QColor> CorMensagem(const QString& mensagem);
// A weight as ",0.000;-,0.000": three decimals with the locale's thousands separator.
QString FormatarPeso(double valor);

// The day's rows of a line, newest on top, read a page at a time as the view scrolls down; new
// rows come in at their place by id while the rows held stay as many as the operator has scrolled
// through.
class TModeloGrade : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int TamanhoPagina = 200;
    static constexpr int MaximoProprias = 1000;

    // CONSULTA: the query of the day's rows on the window's connection; the model gives it its
    // statement (MainTable, with the station's own rows of the line shown).
    TModeloGrade(TQuery& consulta, QObject* parent = nullptr);

    // Shows the newest rows of day DIA and line LINHA (0: all lines).
    void Abrir(const QDate& dia, qint64 linha);
    // Brings in the rows written since the last refresh, newest on top, also those committed
    // after rows with a higher id were shown.
    void AcrescentarNovas();
    // Row ID, written by this station while it read line LINHA, carries another line or none (a
    // refused pre-label of another line, an unknown one): it is shown with LINHA's rows (line 0,
    // every line, shows it already).
    void IncluirPropria(qint64 linha, qint64 id);
    // Whether the rows shown are those of DIA and LINHA.
    bool Mostra(const QDate& dia, qint64 linha) const { return FDia == dia && FLinha == linha; }

    bool canFetchMore(const QModelIndex& pai) const override;
    void fetchMore(const QModelIndex& pai) override;
    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;

    // The column shown under CAPTION; -1 when there is none.
    static int Coluna(const QString& caption);
    // The raw value of the grid column COLUNA of row LINHA.
    QVariant Valor(int linha, int coluna) const { return FLinhas[linha].valores[coluna]; }

private:
    struct TLinhaGrade {
        qint64 id = 0;
        QVector<QVariant> valores;
    };

    // The rows with ids between POSTERIORA and ANTERIORA, newest first, at most LIMITE of them.
    QVector<TLinhaGrade> Ler(qint64 posteriorA, qint64 anteriorA, int limite);
    static TLinhaGrade LerLinha(const TQuery& consulta);
    void DefinirComando();
    // Puts LINHA in its place by id unless it is held already.
    void InserirEmOrdem(const TLinhaGrade& linha);
    void DescartarExcedentes();
    QVariant Texto(int linha, int coluna) const;
    QVariant Alinhamento(int coluna) const;
    QVariant Fundo(int linha) const;

    TQuery& FConsulta;
    QDate FDia;
    qint64 FLinha = -1;
    QVector<TLinhaGrade> FLinhas;
    // Older rows than those held may exist.
    bool FMaisAntigas = false;
    // The station's own rows of other lines, by the line that read them.
    // The station's own rows of other lines or none, by the line that read them: the newest
    // MaximoProprias of each line, so the statement stays small on a station that never stops.
    QHash<qint64, QList<qint64>> FProprias;
    // How many rows are held at most: a page, or as many as the operator scrolled through.
    int FLimite = TamanhoPagina;
};
