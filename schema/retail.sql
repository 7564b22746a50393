-- Retail back-office tables read or written by Orvel Fiscal (SQLite form of the SQL Server schema).
-- The program never creates these tables on SQL Server;
-- the demo and test databases are built from this file.

-- Company settings, a single row (cdConfiguracao = 1)
CREATE TABLE IF NOT EXISTS configuracao (
    cdConfiguracao      INTEGER PRIMARY KEY,
    dsRazaoSocial       TEXT,
    nmEmpresa           TEXT,
    dsCGC               TEXT COLLATE NOCASE,
    dsInscricao         TEXT COLLATE NOCASE,
    dsUF                TEXT COLLATE NOCASE,
    codigo_municipio    TEXT COLLATE NOCASE,
    dsCidade            TEXT COLLATE NOCASE,
    dsMunicipio         TEXT,
    dsCep               TEXT COLLATE NOCASE,
    dsEndereco          TEXT,
    dsLogradouro        TEXT,
    dsNumero            TEXT,
    dsComplemto         TEXT,
    dsBairro            TEXT,
    dsTelefone          TEXT,
    dsFax               TEXT,
    dsNomeContato       TEXT,
    dsEmail             TEXT,
    IEMUNICIPAL         TEXT COLLATE NOCASE,
    tpEmpresa           TEXT COLLATE NOCASE,
    campo_8             TEXT COLLATE NOCASE,
    campo_15            INTEGER,
    campo_19            TEXT COLLATE NOCASE,
    endServer           TEXT,
    PROXY               TEXT,
    USUARIOPROXY        TEXT,
    SENHAPROXY          TEXT,
    LogoMarca           BLOB,
    dsDiasAtrazo        INTEGER,
    dsPorcDesconto      REAL,
    nrJurosDia          REAL,
    dsSenha1            TEXT,
    dsBloqEstqNegativo  TEXT COLLATE NOCASE,
    dsBloqAtrazo        TEXT COLLATE NOCASE,
    dsBloqLimite        TEXT COLLATE NOCASE,
    dsChequeDev         TEXT COLLATE NOCASE,
    dsImprimePedido     TEXT COLLATE NOCASE
);

-- The company's accountant (one row)
CREATE TABLE IF NOT EXISTS contabilista (
    nmPessoa            TEXT,
    dsCpf               TEXT COLLATE NOCASE,
    dsCrc               TEXT COLLATE NOCASE,
    dsCnpj              TEXT COLLATE NOCASE,
    dsCep               TEXT COLLATE NOCASE,
    dsEndereco          TEXT,
    nrNumero            TEXT,
    dsComplemento       TEXT,
    dsBairro            TEXT,
    dsFone              TEXT,
    dsFax               TEXT,
    dsEmail             TEXT,
    COD_MUN             TEXT COLLATE NOCASE
);

-- Users of the retail system and their stored password form
CREATE TABLE IF NOT EXISTS Senha (
    dsNome              TEXT COLLATE NOCASE PRIMARY KEY,
    dsSenha             TEXT,
    cdPessoa            INTEGER
);

-- Rights of each user per option code ("X" = granted)
CREATE TABLE IF NOT EXISTS Permissao (
    dsNome              TEXT COLLATE NOCASE,
    dsSenha             TEXT,
    nrTag               INTEGER,
    dsIncluir           TEXT COLLATE NOCASE,
    dsAlterar           TEXT COLLATE NOCASE,
    dsExcluir           TEXT COLLATE NOCASE,
    dsVisualizar        TEXT COLLATE NOCASE,
    dsImprimir          TEXT COLLATE NOCASE,
    dsBaixa             TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS ix_Permissao_dsNome ON Permissao (dsNome);

-- Event log of user changes
CREATE TABLE IF NOT EXISTS LogEventos (
    dtEvento            DATETIME,
    hrEvento            TEXT,
    dsEvento            TEXT,
    dsLancamento        TEXT COLLATE NOCASE,
    dsDocumento         TEXT COLLATE NOCASE,
    vlValor             REAL,
    cdUsuario           INTEGER,
    cdOpcao             TEXT COLLATE NOCASE
);

-- Program versions distributed through the database (column order matters: inserts give no column list)
CREATE TABLE IF NOT EXISTS ProgramasQuenvar (
    cdSistema           INTEGER PRIMARY KEY,
    nrVersao            TEXT,
    dsBinary            BLOB,
    Flag                INTEGER
);

-- People: customers, suppliers, carriers, users
CREATE TABLE IF NOT EXISTS Pessoa (
    cdPessoa            INTEGER PRIMARY KEY,
    nmPessoa            TEXT COLLATE NOCASE,
    ser                 TEXT COLLATE NOCASE,
    existir             TEXT COLLATE NOCASE,
    dsAtivo             TEXT COLLATE NOCASE,
    dtCadastro          DATETIME,
    vlComissao          REAL
);

-- Legal-entity data of a person
CREATE TABLE IF NOT EXISTS P_Juridica (
    cdPessoa            INTEGER PRIMARY KEY,
    nmRazao             TEXT COLLATE NOCASE,
    cgc                 TEXT COLLATE NOCASE,
    dsInscricaoEstadual TEXT COLLATE NOCASE,
    dsCpf               TEXT COLLATE NOCASE,
    nmContato           TEXT
);

-- Natural-person data of a person
CREATE TABLE IF NOT EXISTS P_Fisica (
    cdPessoa            INTEGER PRIMARY KEY,
    nmRazao             TEXT COLLATE NOCASE,
    dsCpf               TEXT COLLATE NOCASE,
    cgc                 TEXT COLLATE NOCASE,
    dsInscricaoEstadual TEXT COLLATE NOCASE,
    dsNaturalidade      TEXT
);

-- Addresses of people
CREATE TABLE IF NOT EXISTS Endereco (
    cdPessoa            INTEGER,
    nmLogradouro        TEXT,
    nrNumero            TEXT,
    dsComplemento       TEXT,
    dsBairro            TEXT,
    dsCep               TEXT COLLATE NOCASE,
    dsCidade            TEXT COLLATE NOCASE,
    dsUf                TEXT COLLATE NOCASE,
    cdMunicipio         TEXT COLLATE NOCASE,
    cdCidade            INTEGER,
    cdBairro            INTEGER
);
CREATE INDEX IF NOT EXISTS ix_Endereco_cdPessoa ON Endereco (cdPessoa);

-- Carriers (people that transport goods)
CREATE TABLE IF NOT EXISTS Transportadora (
    cdPessoa            INTEGER PRIMARY KEY
);

-- Municipalities with their IBGE codes
CREATE TABLE IF NOT EXISTS municipio (
    cdMunicipio         TEXT COLLATE NOCASE PRIMARY KEY,
    dsMunicipio         TEXT COLLATE NOCASE,
    dsUf                TEXT COLLATE NOCASE
);

-- Participant data changes (previous contents per field)
CREATE TABLE IF NOT EXISTS PESSOA_ALT_SPED (
    cdPessoa            INTEGER,
    dtAlteracao         DATETIME,
    nrCampo             INTEGER,
    dsConteudoAnterior  TEXT
);
CREATE INDEX IF NOT EXISTS ix_PESSOA_ALT_SPED ON PESSOA_ALT_SPED (cdPessoa, dtAlteracao);

-- Banks
CREATE TABLE IF NOT EXISTS Banco (
    cdBanco             INTEGER PRIMARY KEY,
    nmBanco             TEXT COLLATE NOCASE
);

-- Bank accounts of the company (payment intermediaries)
CREATE TABLE IF NOT EXISTS Conta (
    cdConta             INTEGER PRIMARY KEY,
    cdBanco             INTEGER,
    nrConta             TEXT COLLATE NOCASE,
    CNPJ                TEXT COLLATE NOCASE,
    cdMunicipio         TEXT COLLATE NOCASE,
    nmLogradouro        TEXT,
    nrNumero            TEXT,
    dsComplemento       TEXT,
    dsBairro            TEXT
);

-- Card administrators (each one a person)
CREATE TABLE IF NOT EXISTS admCartao (
    cdAdmCartao         INTEGER PRIMARY KEY,
    cdPessoa            INTEGER,
    dsAdmCartao         TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS ix_admCartao_cdPessoa ON admCartao (cdPessoa);

-- Units of measure
CREATE TABLE IF NOT EXISTS unidade (
    dsUnidade           TEXT COLLATE NOCASE PRIMARY KEY,
    dsDescricaoUnidade  TEXT,
    fracionado          TEXT COLLATE NOCASE,
    numero              INTEGER
);

-- NCM classifications with their PIS/COFINS data
CREATE TABLE IF NOT EXISTS clfiscal (
    cdCodigo                INTEGER PRIMARY KEY,
    cdClassificacao         TEXT COLLATE NOCASE,
    dsClassificacao         TEXT,
    EX_IPI                  TEXT COLLATE NOCASE,
    idCest                  INTEGER,             -- TB_CEST.idCEST
    dsPis                   TEXT COLLATE NOCASE,
    nrPis                   REAL,
    dsCofins                TEXT COLLATE NOCASE,
    nrCofins                REAL,
    dsCodigoNaturezaReceita TEXT COLLATE NOCASE,
    vlTaxa                  REAL,
    MemoAdic                TEXT
);

-- CEST codes (seven digits, kept as text); clfiscal.idCest holds the key
CREATE TABLE IF NOT EXISTS TB_CEST (
    idCEST              INTEGER PRIMARY KEY AUTOINCREMENT,
    CEST                TEXT COLLATE NOCASE,
    Descricao           TEXT
);

-- ICMS rate codes
CREATE TABLE IF NOT EXISTS aliquotas (
    dsCodTributacao     TEXT COLLATE NOCASE PRIMARY KEY,
    vlValor             REAL,
    dsFlag              TEXT COLLATE NOCASE,
    nrReducao           REAL,
    vlAliquotaReduzida  REAL
);

-- IPI rate codes (produto.cdIPI)
CREATE TABLE IF NOT EXISTS ALIQUOTASIPI (
    dsCodtributacao     TEXT COLLATE NOCASE PRIMARY KEY,
    vlValor             REAL
);

-- CFOP codes
CREATE TABLE IF NOT EXISTS cfop (
    cdCfop                       TEXT COLLATE NOCASE PRIMARY KEY,
    cdSubCFOP                    TEXT COLLATE NOCASE,
    dsCfop                       TEXT,
    dsStatus                     TEXT COLLATE NOCASE,
    gerar_piscofins              TEXT COLLATE NOCASE,
    zerar_piscofins              TEXT COLLATE NOCASE,
    CFP_flGeraDebitoCredito_ICMS TEXT COLLATE NOCASE,
    dsCFOP_Sai_na_Nota           TEXT
);

-- ICMS situation codes (CST) and their descriptions
CREATE TABLE IF NOT EXISTS codigost (
    dsSituacaoTributaria TEXT COLLATE NOCASE PRIMARY KEY,
    dsDescricao          TEXT
);

-- PIS situation codes (CST), "01 - Operação ...": the code is the first two characters
CREATE TABLE IF NOT EXISTS tb_pis (
    dsPis               TEXT COLLATE NOCASE PRIMARY KEY
);
INSERT OR IGNORE INTO tb_pis (dsPis) VALUES
    ('01 - Operação Tributável com Alíquota Básica'),
    ('02 - Operação Tributável com Alíquota Diferenciada'),
    ('03 - Operação Tributável com Alíquota por Unidade de Medida de Produto'),
    ('04 - Operação Tributável Monofásica - Revenda a Alíquota Zero'),
    ('05 - Operação Tributável por Substituição Tributária'),
    ('06 - Operação Tributável a Alíquota Zero'),
    ('07 - Operação Isenta da Contribuição'),
    ('08 - Operação sem Incidência da Contribuição'),
    ('09 - Operação com Suspensão da Contribuição'),
    ('49 - Outras Operações de Saída'),
    ('50 - Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado Interno'),
    ('51 - Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Não Tributada no Mercado Interno'),
    ('52 - Operação com Direito a Crédito - Vinculada Exclusivamente a Receita de Exportação'),
    ('53 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno'),
    ('54 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas no Mercado Interno e de Exportação'),
    ('55 - Operação com Direito a Crédito - Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação'),
    ('56 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, e de Exportação'),
    ('60 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Tributada no Mercado Interno'),
    ('61 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Não-Tributada no Mercado Interno'),
    ('62 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita de Exportação'),
    ('63 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno'),
    ('64 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas no Mercado Interno e de Exportação'),
    ('65 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação'),
    ('66 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, e de Exportação'),
    ('67 - Crédito Presumido - Outras Operações'),
    ('70 - Operação de Aquisição sem Direito a Crédito'),
    ('71 - Operação de Aquisição com Isenção'),
    ('72 - Operação de Aquisição com Suspensão'),
    ('73 - Operação de Aquisição a Alíquota Zero'),
    ('74 - Operação de Aquisição sem Incidência da Contribuição'),
    ('75 - Operação de Aquisição por Substituição Tributária'),
    ('98 - Outras Operações de Entrada'),
    ('99 - Outras Operações');

-- COFINS situation codes (CST), "01 - Operação ...": the code is the first two characters
CREATE TABLE IF NOT EXISTS tb_cofins (
    dsCofins            TEXT COLLATE NOCASE PRIMARY KEY
);
-- The two tables hold the same situations.
INSERT OR IGNORE INTO tb_cofins (dsCofins) SELECT dsPis FROM tb_pis;

-- Products
CREATE TABLE IF NOT EXISTS produto (
    cdProduto             INTEGER PRIMARY KEY,
    nmProduto             TEXT COLLATE NOCASE,
    dsProdutoNota         TEXT,
    dsUnidade             TEXT COLLATE NOCASE,
    dsTipo_Item           TEXT COLLATE NOCASE,
    cdClassificacaoFiscal INTEGER,
    dsMercosul            TEXT COLLATE NOCASE,
    dsSituacaoTributaria  TEXT COLLATE NOCASE,
    dsCodTributacao       TEXT COLLATE NOCASE,
    nrIcms                REAL,
    nrIcmsSub             REAL,
    MVASTRET              REAL,
    nrIpi                 REAL,
    cdIPI                 TEXT COLLATE NOCASE,
    nrFrete               REAL,
    distRed               REAL,
    dsCFOPD               TEXT COLLATE NOCASE,
    dsCFOPF               TEXT COLLATE NOCASE,
    dsCFOPEntD            TEXT COLLATE NOCASE,
    dsCFOPEntF            TEXT COLLATE NOCASE,
    dsAtivo               TEXT COLLATE NOCASE,
    vlPreco               REAL,
    vlAtacado             REAL,
    vlCompra              REAL,
    nrCustoAquisicao      REAL,
    nrCustoFinal_a        REAL,
    nrCustoFinal_v        REAL,
    nrQtdReal             REAL,
    nrQtdContab           REAL,
    cdANP                 TEXT COLLATE NOCASE,
    dsIPPT                TEXT COLLATE NOCASE,
    IND_MED               TEXT COLLATE NOCASE,
    TP_PROD               TEXT COLLATE NOCASE,
    cEAN                  TEXT COLLATE NOCASE,
    cdGrupo               INTEGER,
    cdSubGrupo            INTEGER,
    cdFabricante          INTEGER,
    cdPessoa              INTEGER,
    NaoCreditarIcmsCompra TEXT COLLATE NOCASE
);

-- Earlier descriptions of products, with their validity
CREATE TABLE IF NOT EXISTS PRODUTO_ALT_SPED (
    cdProduto           INTEGER,
    DsDescricao         TEXT,
    dtIni               DATETIME,
    dtFim               DATETIME
);
CREATE INDEX IF NOT EXISTS ix_PRODUTO_ALT_SPED ON PRODUTO_ALT_SPED (cdProduto, dtFim);

-- Product composition (inputs of a manufactured product)
CREATE TABLE IF NOT EXISTS formula (
    cdProduto           INTEGER,
    cdProdFormula       INTEGER,
    nrQtd               REAL
);
CREATE INDEX IF NOT EXISTS ix_formula_cdProduto ON formula (cdProduto);

-- FCI control numbers of manufactured products (shown only)
CREATE TABLE IF NOT EXISTS fci (
    cdProduto           INTEGER,
    cdControleFCI       TEXT COLLATE NOCASE
);

-- Batches of products (manufacture and expiry dates)
CREATE TABLE IF NOT EXISTS IteLote (
    nrLote              TEXT COLLATE NOCASE,
    cdProduto           INTEGER,
    dtFabricacao        DATETIME,
    validade            DATETIME
);
CREATE INDEX IF NOT EXISTS ix_IteLote ON IteLote (nrLote, cdProduto);

-- Monthly stock snapshots per product (ano = month and year as MMYYYY)
CREATE TABLE IF NOT EXISTS ite_inventario (
    cdProduto           INTEGER,
    ano                 INTEGER,
    dtData              DATETIME,
    nrQtdContab         REAL,
    vlCompra            REAL,
    vlCustoMedio        REAL,
    nrCustoAquisicao    REAL,
    nrIcms              REAL,
    nrIcmsSub           REAL,
    MVASTRET            REAL,
    nrIpi               REAL,
    nrFrete             REAL
);
CREATE INDEX IF NOT EXISTS ix_ite_inventario ON ite_inventario (ano, cdProduto);

-- Goods held by consignment customers per month (Ano = MMYYYY)
CREATE TABLE IF NOT EXISTS HistoricoConsignacao (
    cdCliente           INTEGER,
    cdProduto           INTEGER,
    Ano                 INTEGER,
    nrQtdSaldo          REAL
);
CREATE INDEX IF NOT EXISTS ix_HistoricoConsignacao ON HistoricoConsignacao (Ano, cdProduto);

-- Document types (D = entry, C = exit)
CREATE TABLE IF NOT EXISTS tplancto (
    cdTipo              INTEGER PRIMARY KEY,
    dsStatus            TEXT COLLATE NOCASE,
    dsUnidade           TEXT COLLATE NOCASE
);

-- Charging kinds and their SPED title type
CREATE TABLE IF NOT EXISTS TP_COBRANCA (
    cdCobranca          INTEGER PRIMARY KEY,
    cdTipoSped          TEXT COLLATE NOCASE
);

-- Fiscal and non-fiscal documents (notes, coupons, bills), headers
CREATE TABLE IF NOT EXISTS Lancto (
    dsLancamento        TEXT COLLATE NOCASE NOT NULL,
    dsStatus            TEXT COLLATE NOCASE NOT NULL,
    cdPessoa            INTEGER NOT NULL,
    cdTipo              INTEGER,
    dsEmitente          TEXT COLLATE NOCASE,
    dsModelo            TEXT COLLATE NOCASE,
    dsSerie             TEXT COLLATE NOCASE,
    dsSubSerie          TEXT COLLATE NOCASE,
    nrCod_Sit           INTEGER,
    dtEmissao           DATETIME,
    Dt_Efefiva_E_S      DATETIME,
    dtDataHora          DATETIME,
    dsCFOP              TEXT COLLATE NOCASE,
    CFOP_Estendido      TEXT COLLATE NOCASE,
    nrChvAcesso         TEXT COLLATE NOCASE,
    vlValor             REAL,
    vlValorProd         REAL,
    vlDesconto          REAL,
    vlAcrescimo         REAL,
    vlFrete             REAL,
    vlSeguro            REAL,
    vlDespAcessorias    REAL,
    vlFreteConhecimento REAL,
    nrFrete             TEXT COLLATE NOCASE,
    nrBaseCalculoICMS   REAL,
    nrAliquotaIcms      REAL,
    nrValorICMS         REAL,
    nrBaseICMSSub       REAL,
    nrICMSSub           REAL,
    vlIcmsDesonerado    REAL,
    vlIPI_Nota          REAL,
    vlPIS               REAL,
    vlCOFINS            REAL,
    vl_FCP_UF_DEST      REAL,
    vl_ICMS_UF_DEST     REAL,
    vl_ICMS_UF_REM      REAL,
    IND_PGTO            TEXT COLLATE NOCASE,
    nrParcelas          INTEGER,
    cdCobranca          INTEGER,
    cdTipoCartao        INTEGER,
    dsCancelado         TEXT COLLATE NOCASE,
    dsUF                TEXT COLLATE NOCASE,
    Codigo_Municipio    TEXT COLLATE NOCASE,
    dsLancamento_1      TEXT COLLATE NOCASE,
    AIDF                TEXT COLLATE NOCASE,
    nrPedidoCompra      TEXT COLLATE NOCASE,
    dsDocContabil       TEXT COLLATE NOCASE,
    dsFlag              TEXT COLLATE NOCASE,
    NotaDePedido        INTEGER,
    cdConvenio          INTEGER,
    cdPaciente          INTEGER,
    cdComissao          INTEGER,
    vlComissao          REAL,
    PRIMARY KEY (dsLancamento, dsStatus, cdPessoa)
);
CREATE INDEX IF NOT EXISTS ix_Lancto_Dt_Efefiva_E_S ON Lancto (Dt_Efefiva_E_S);
CREATE INDEX IF NOT EXISTS ix_Lancto_dtEmissao ON Lancto (dtEmissao);
CREATE INDEX IF NOT EXISTS ix_Lancto_dsLancamento_1 ON Lancto (dsLancamento_1);

-- Document items
CREATE TABLE IF NOT EXISTS itelcto (
    dsLancamento        TEXT COLLATE NOCASE NOT NULL,
    dsStatus            TEXT COLLATE NOCASE NOT NULL,
    cdPessoa            INTEGER NOT NULL,
    cdIteLcto           INTEGER NOT NULL,
    nrNumeroItem        INTEGER,
    cdProduto           INTEGER,
    nrQtd               REAL,
    vlUnitario          REAL,
    vlUnitario_Bruto    REAL,
    vlUnitario_Desc     REAL,
    nrValorDesconto     REAL,
    conv_qtd            REAL,
    conv_und            TEXT COLLATE NOCASE,
    conv_preco_emb      REAL,
    conv_cada_embalagem REAL,
    dsCFOP              TEXT COLLATE NOCASE,
    dsCST               TEXT COLLATE NOCASE,
    cst_icms_sped       TEXT COLLATE NOCASE,
    nrBaseCalculoICMS   REAL,
    nrAliquotaICMS      REAL,
    vlICMS              REAL,
    Red_Bc              REAL,
    nrBaseIcmsSub       REAL,
    nrAliquota_ICMS_SUB REAL,
    MvaSt               REAL,
    vlICMS_ST           REAL,
    NRBASE_IPI          REAL,
    nrAliquotaIPI       REAL,
    nrValorIPI          REAL,
    DSIPI_CST           TEXT COLLATE NOCASE,
    dsPIS_CST           TEXT COLLATE NOCASE,
    nrAliq_Pis          REAL,
    bcPis               REAL,
    vlPIS               REAL,
    dsCofins_CST        TEXT COLLATE NOCASE,
    nrAliq_cofins       REAL,
    bcCofins            REAL,
    vlCOFINS            REAL,
    vlFCP_OP            REAL,
    vlFCP_ST            REAL,
    vlFCP_RET           REAL,
    vlIcmsDesonerado    REAL,
    vlFrete             REAL,
    bcFrete             REAL,
    vlSeguro            REAL,
    vlDespAcessorias    REAL,
    nrLote              TEXT COLLATE NOCASE,
    fl_estoque          TEXT COLLATE NOCASE,
    dsCancelado         TEXT COLLATE NOCASE,
    PRIMARY KEY (dsLancamento, dsStatus, cdPessoa, cdIteLcto)
);
CREATE INDEX IF NOT EXISTS ix_itelcto_cdProduto ON itelcto (cdProduto);

-- Electronic documents issued (NF-e / NFC-e): access key, protocol, issue mode
CREATE TABLE IF NOT EXISTS xml_emitidos (
    dsLancamento        TEXT COLLATE NOCASE,
    dsStatus            TEXT COLLATE NOCASE,
    cdPessoa            INTEGER,
    chaveacesso         TEXT COLLATE NOCASE,
    nrprotocolo         TEXT COLLATE NOCASE,
    tpEmissao           TEXT COLLATE NOCASE,
    dtEmissao           DATETIME,
    nrCod_Sit           INTEGER
);
CREATE INDEX IF NOT EXISTS ix_xml_emitidos_doc ON xml_emitidos (dsLancamento, dsStatus, cdPessoa);
CREATE INDEX IF NOT EXISTS ix_xml_emitidos_dtEmissao ON xml_emitidos (dtEmissao);

-- Items returned: the return document and the number of the document whose
-- goods came back
CREATE TABLE IF NOT EXISTS iteDevolucao (
    dsLancamento        TEXT COLLATE NOCASE,
    dsStatus            TEXT COLLATE NOCASE,
    cdPessoa            INTEGER,
    cdProduto           INTEGER,
    Ref_NF              TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS ix_iteDevolucao_Ref_NF ON iteDevolucao (Ref_NF);

-- Complementary information texts of documents
CREATE TABLE IF NOT EXISTS TB_DADOS_COMP_SPED (
    dsLancamento        TEXT COLLATE NOCASE,
    dsStatus            TEXT COLLATE NOCASE,
    cdPessoa            INTEGER,
    COD_INF             TEXT COLLATE NOCASE,
    TXT_COMPL           TEXT
);
CREATE INDEX IF NOT EXISTS ix_TB_DADOS_COMP_SPED_doc ON TB_DADOS_COMP_SPED (dsLancamento, dsStatus, cdPessoa);

-- Observation codes attached to documents
CREATE TABLE IF NOT EXISTS TB_DADOS_OBS_SPED (
    dsLancamento        TEXT COLLATE NOCASE,
    dsStatus            TEXT COLLATE NOCASE,
    cdPessoa            INTEGER,
    COD_OBS             TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS ix_TB_DADOS_OBS_SPED_doc ON TB_DADOS_OBS_SPED (dsLancamento, dsStatus, cdPessoa);

-- Texts of the observation codes
CREATE TABLE IF NOT EXISTS TB_OBSCOMP_SPED (
    COD_OBS             TEXT COLLATE NOCASE,
    TXT                 TEXT
);
CREATE INDEX IF NOT EXISTS ix_TB_OBSCOMP_SPED ON TB_OBSCOMP_SPED (COD_OBS);

-- Transport data of documents (carrier, vehicle, volumes, weights)
CREATE TABLE IF NOT EXISTS ITETRANSPORTADORA (
    dsLancamento        TEXT COLLATE NOCASE,
    dsStatus            TEXT COLLATE NOCASE,
    cdPessoa            INTEGER,
    CDCODIGO            INTEGER,
    VEIC_ID             TEXT COLLATE NOCASE,
    QTD_VOL             REAL,
    PESO_BRT            REAL,
    PESO_LIQ            REAL,
    UF_ID               TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS ix_ITETRANSPORTADORA_doc ON ITETRANSPORTADORA (dsLancamento, dsStatus, cdPessoa);

-- Instalments of documents
CREATE TABLE IF NOT EXISTS parcela (
    dsLancamento        TEXT COLLATE NOCASE,
    dsStatus            TEXT COLLATE NOCASE,
    cdPessoa            INTEGER,
    nrParcelas          INTEGER,
    dtVencimento        DATETIME,
    dtPagamento         DATETIME,
    vlValor             REAL,
    vlAmortizado        REAL,
    vlAcrescimo         REAL,
    vlDesconto          REAL,
    dsDocumento         TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS ix_parcela_doc ON parcela (dsLancamento, dsStatus, cdPessoa);
CREATE INDEX IF NOT EXISTS ix_parcela_dtPagamento ON parcela (dtPagamento);

-- Cash entries of documents (payment means, ledger accounts)
CREATE TABLE IF NOT EXISTS caixa (
    dsLancamento        TEXT COLLATE NOCASE,
    dsStatus            TEXT COLLATE NOCASE,
    cdPessoa            INTEGER,
    dtData              DATETIME,
    vlValor             REAL,
    cdParticipante      INTEGER,
    dsExtenso           TEXT COLLATE NOCASE,
    dsDeb_Cred          TEXT COLLATE NOCASE,
    dsCaixa             TEXT COLLATE NOCASE,
    dstPag              TEXT COLLATE NOCASE,
    dsContaDebito       TEXT COLLATE NOCASE,
    dsContaCredito      TEXT COLLATE NOCASE,
    nrParcela           INTEGER             -- the instalment (parcela.nrParcelas) this entry pays
);
CREATE INDEX IF NOT EXISTS ix_caixa_doc ON caixa (dsLancamento, dsStatus, cdPessoa);
CREATE INDEX IF NOT EXISTS ix_caixa_dtData ON caixa (dtData);

-- Answers to the block 1 questionnaire of the SPED Fiscal file (one row, "S"/"N")
CREATE TABLE IF NOT EXISTS registroSped1010 (
    IND_EXP             TEXT COLLATE NOCASE,
    IND_CCRF            TEXT COLLATE NOCASE,
    IND_COMB            TEXT COLLATE NOCASE,
    IND_USINA           TEXT COLLATE NOCASE,
    IND_VA              TEXT COLLATE NOCASE,
    IND_EE              TEXT COLLATE NOCASE,
    IND_CART            TEXT COLLATE NOCASE,
    IND_FORM            TEXT COLLATE NOCASE,
    IND_AER             TEXT COLLATE NOCASE
);

-- Freight documents received (CT-e and road cargo notes)
CREATE TABLE IF NOT EXISTS CTE (
    CODIGO              INTEGER PRIMARY KEY AUTOINCREMENT,
    IND_OPER            TEXT COLLATE NOCASE,
    IND_EMIT            TEXT COLLATE NOCASE,
    COD_PART            TEXT COLLATE NOCASE,
    COD_MOD             TEXT COLLATE NOCASE,
    COD_SIT             TEXT COLLATE NOCASE,
    SER                 TEXT COLLATE NOCASE,
    SUB                 TEXT COLLATE NOCASE,
    NUM_DOC             TEXT COLLATE NOCASE,
    CHV_CTE             TEXT COLLATE NOCASE,
    DT_DOC              DATETIME,
    DT_A_P              DATETIME,
    TP_CTe              TEXT COLLATE NOCASE,
    CHV_CTE_REF         TEXT COLLATE NOCASE,
    VL_DOC              REAL,
    VL_DESC             REAL,
    IND_FRT             TEXT COLLATE NOCASE,
    VL_SERV             REAL,
    VL_BC_ICMS          REAL,
    VL_ICMS             REAL,
    VL_NT               REAL,
    COD_INF             TEXT COLLATE NOCASE,
    COD_CTA             TEXT COLLATE NOCASE,
    CST                 TEXT COLLATE NOCASE,
    ALIQ_ICMS           REAL,
    CFOP                TEXT COLLATE NOCASE,
    COD_MUN_ORIG        TEXT COLLATE NOCASE,
    COD_MUN_DEST        TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS ix_CTE_DT_A_P ON CTE (DT_A_P);
CREATE INDEX IF NOT EXISTS ix_CTE_doc ON CTE (NUM_DOC, COD_PART);

-- Communication and telecommunication bills received
CREATE TABLE IF NOT EXISTS contaComunicacao (
    IND_OPER            TEXT COLLATE NOCASE,
    IND_EMIT            TEXT COLLATE NOCASE,
    COD_PART            INTEGER,
    COD_MOD             TEXT COLLATE NOCASE,
    COD_SIT             INTEGER,
    SER                 TEXT COLLATE NOCASE,
    SUB                 INTEGER,
    NUM_DOC             INTEGER,
    DT_DOC              DATETIME,
    DT_A_P              DATETIME,
    VL_DOC              REAL,
    VL_DESC             REAL,
    VL_SERV             REAL,
    VL_SERV_NT          REAL,
    VL_TERC             REAL,
    VL_DA               REAL,
    VL_BC_ICMS          REAL,
    VL_ICMS             REAL,
    VL_BC_ICMS_UF       REAL,
    VL_ICMS_UF          REAL,
    VL_RED_BC           REAL,
    VL_OPR              REAL,
    ALIQ_ICMS           REAL,
    VL_PIS              REAL,
    VL_COFINS           REAL,
    CST_ICMS            TEXT COLLATE NOCASE,
    CFOP                TEXT COLLATE NOCASE,
    TP_ASSINANTE        INTEGER,
    COD_INF             TEXT COLLATE NOCASE,
    COD_OBS             TEXT COLLATE NOCASE,
    COD_CTA             TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS ix_contaComunicacao_DT_A_P ON contaComunicacao (DT_A_P);
CREATE INDEX IF NOT EXISTS ix_contaComunicacao_doc ON contaComunicacao (NUM_DOC, COD_PART);

-- Energy, water and gas bills received
CREATE TABLE IF NOT EXISTS tbFornecimento (
    cdTbFornecimento    INTEGER PRIMARY KEY AUTOINCREMENT,
    dsModelo            TEXT COLLATE NOCASE,
    cdSituacao          INTEGER,
    cdEmitente          INTEGER,
    cdParticipante      INTEGER,
    dsNumDoc            TEXT COLLATE NOCASE,
    dsSerie             TEXT COLLATE NOCASE,
    nrSubSerie          INTEGER,
    dtEmissao           DATETIME,
    dtEntradaSaida      DATETIME,
    dsClasseConsumo     TEXT COLLATE NOCASE,
    vlBcIcms            REAL,
    vlIcms              REAL,
    vlBcIcmsST          REAL,
    vlIcmsST            REAL,
    vlTotalDocumento    REAL,
    vlTotalFornecido    REAL,
    vlTotalDesconto     REAL,
    vlDespesasAcess     REAL,
    vlServNTribICMS     REAL,
    vlTerceiros         REAL,
    vlPis               REAL,
    vlCofins            REAL,
    cdInfCompl          INTEGER,
    cdTipoLigacao       INTEGER,
    cdGrupoTensao       INTEGER,
    CFOP                INTEGER,
    CST                 TEXT COLLATE NOCASE,
    AliqICMS            REAL,
    dsCHV_DOCe          TEXT COLLATE NOCASE,
    cdFIN_DOCe          INTEGER,
    dsCHV_DOCe_REF      TEXT COLLATE NOCASE,
    cdIND_DEST          INTEGER,
    dsCOD_MUN_DEST      TEXT COLLATE NOCASE,
    dsCOD_CTA           TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS ix_tbFornecimento_dtEntradaSaida ON tbFornecimento (dtEntradaSaida);
CREATE INDEX IF NOT EXISTS ix_tbFornecimento_doc ON tbFornecimento (dsNumDoc, cdParticipante);

-- Fixed assets under ICMS credit control (CIAP)
CREATE TABLE IF NOT EXISTS controleCiap (
    COD_IND_BEM         INTEGER PRIMARY KEY,
    IDENT_MERC          TEXT COLLATE NOCASE,
    DESCR_ITEM          TEXT COLLATE NOCASE,
    COD_PRNC            INTEGER,
    COD_CTA             TEXT COLLATE NOCASE,
    NR_PARC             INTEGER,
    COD_CCUS            TEXT COLLATE NOCASE,
    FUNC                TEXT,
    VIDA_UTIL           INTEGER,
    DSLANCAMENTO        TEXT COLLATE NOCASE,
    CDPESSOA            INTEGER,
    DSSTATUS            TEXT COLLATE NOCASE
);

-- Monthly ICMS credit instalments of the fixed assets
CREATE TABLE IF NOT EXISTS movimentacaoCIAP (
    COD_IND_BEM         INTEGER,
    DT_MOV              DATETIME,
    TIPO_MOV            TEXT COLLATE NOCASE,
    VL_IMOB_ICMS_OP     REAL,
    VL_IMOB_ICMS_ST     REAL,
    VL_IMOB_ICMS_FRT    REAL,
    VL_IMOB_ICMS_DIF    REAL,
    NUM_PARC            INTEGER,
    VL_PARC_PASS        REAL
);
CREATE INDEX IF NOT EXISTS ix_movimentacaoCIAP_bem ON movimentacaoCIAP (COD_IND_BEM, DT_MOV);
CREATE INDEX IF NOT EXISTS ix_movimentacaoCIAP_DT_MOV ON movimentacaoCIAP (DT_MOV);

-- Chart of accounts declared in the PIS/COFINS file
CREATE TABLE IF NOT EXISTS tb_Registro0500SPED (
    id                  INTEGER PRIMARY KEY AUTOINCREMENT,
    dtInclusao          DATETIME,
    Codigo              TEXT COLLATE NOCASE,
    dsNome              TEXT COLLATE NOCASE,
    dsTipo              TEXT COLLATE NOCASE,
    dsNatureza          TEXT COLLATE NOCASE,
    Nivel               TEXT COLLATE NOCASE,
    dsContaRelacionada  TEXT COLLATE NOCASE,
    CnpjEstabelecimento TEXT COLLATE NOCASE
);

-- CFOPs booked to each account of the chart
CREATE TABLE IF NOT EXISTS ContaContabilCFOP (
    id_ContaContabil    INTEGER REFERENCES tb_Registro0500SPED (id),
    id_CFOP             TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS ix_ContaContabilCFOP_conta ON ContaContabilCFOP (id_ContaContabil);
CREATE INDEX IF NOT EXISTS ix_ContaContabilCFOP_cfop ON ContaContabilCFOP (id_CFOP);

-- Fiscal printers (ECF) identified by serial number
CREATE TABLE IF NOT EXISTS ReducaoZ_R1 (
    nrFabricacao        TEXT COLLATE NOCASE,
    dsNumeroEcf         TEXT COLLATE NOCASE,
    dsModeloEcf         TEXT COLLATE NOCASE,
    dsMarcaECF          TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS ix_ReducaoZ_R1 ON ReducaoZ_R1 (nrFabricacao);

-- Z reductions, one per printer and day, with protected copies (_CRI)
CREATE TABLE IF NOT EXISTS ReducaoZ_R2 (
    id                      INTEGER PRIMARY KEY AUTOINCREMENT,
    nrFabricacao            TEXT COLLATE NOCASE,
    dsMfAdicional           TEXT COLLATE NOCASE,
    dsModeloECF             TEXT COLLATE NOCASE,
    dsNumeroUsuario         TEXT COLLATE NOCASE,
    dsCrz                   TEXT COLLATE NOCASE,
    dsCoo                   TEXT COLLATE NOCASE,
    dsCRO                   TEXT COLLATE NOCASE,
    dtMovimento             DATETIME,
    dtEmissao               DATETIME,
    dsHrEmissao             TEXT,
    vlVendaBrutaDiaria      REAL,
    dsParametroECF          TEXT COLLATE NOCASE,
    vlTotalizadorGeral      REAL,
    nrFabricacao_CRI        TEXT,
    dsCRZ_CRI               TEXT,
    dsCOO_CRI               TEXT,
    dsCRO_CRI               TEXT,
    dtMovimento_CRI         TEXT,
    dtEmissao_CRI           TEXT,
    dsHREmissao_CRI         TEXT,
    vlVendaBrutaDiaria_CRI  TEXT
);
CREATE INDEX IF NOT EXISTS ix_ReducaoZ_R2 ON ReducaoZ_R2 (nrFabricacao, dtMovimento);
CREATE INDEX IF NOT EXISTS ix_ReducaoZ_R2_dtMovimento ON ReducaoZ_R2 (dtMovimento);

-- Partial totalizers of each Z reduction
CREATE TABLE IF NOT EXISTS ReducaoZ_R3 (
    nrFabricacao                 TEXT COLLATE NOCASE,
    dsMfAdicional                TEXT COLLATE NOCASE,
    dsModeloECF                  TEXT COLLATE NOCASE,
    dsNumeroUsuario              TEXT COLLATE NOCASE,
    dsCrz                        TEXT COLLATE NOCASE,
    dtMovimento                  DATETIME,
    dsCodTotalizadorParcial      TEXT COLLATE NOCASE,
    nrValorAcumulado             REAL,
    nrFabricacao_CRI             TEXT,
    dsCRZ_CRI                    TEXT,
    dsCodTotalizadorParcial_CRI  TEXT
);
CREATE INDEX IF NOT EXISTS ix_ReducaoZ_R3 ON ReducaoZ_R3 (nrFabricacao, dtMovimento);
CREATE INDEX IF NOT EXISTS ix_ReducaoZ_R3_dtMovimento ON ReducaoZ_R3 (dtMovimento);

-- Fiscal coupons issued by the printers
CREATE TABLE IF NOT EXISTS ReducaoZ_R4 (
    id                      INTEGER PRIMARY KEY AUTOINCREMENT,
    nrFabricacao            TEXT COLLATE NOCASE,
    dtMovimento             DATETIME,
    dsCoo                   TEXT COLLATE NOCASE,
    dsECF                   TEXT COLLATE NOCASE,
    dsCNPJ_CPF              TEXT COLLATE NOCASE,
    vlSubTotal              REAL,
    vlDesconto              REAL,
    vlValor                 REAL,
    vlPIS                   REAL,
    vlCOFINS                REAL,
    dsIndicadorCancelamento TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS ix_ReducaoZ_R4 ON ReducaoZ_R4 (nrFabricacao, dtMovimento);
CREATE INDEX IF NOT EXISTS ix_ReducaoZ_R4_dsCoo ON ReducaoZ_R4 (dsCoo);

-- Items of the fiscal coupons
CREATE TABLE IF NOT EXISTS ReducaoZ_R5 (
    id                      INTEGER PRIMARY KEY AUTOINCREMENT,
    nrFabricacao            TEXT COLLATE NOCASE,
    dtMovimento             DATETIME,
    dsCoo                   TEXT COLLATE NOCASE,
    nrItem                  INTEGER,
    dsCodigoProduto         TEXT COLLATE NOCASE,
    dsproduto               TEXT,
    nrQtd                   REAL,
    dsUND                   TEXT COLLATE NOCASE,
    vlValor                 REAL,
    vlDesconto              REAL,
    vlValorCancelamento     REAL,
    vlValorCancel_Acrescimo REAL,
    vlValorTotalLiquido     REAL,
    nrBaseCalculoICMS       REAL,
    nrAliquotaICMS          REAL,
    dsCST                   TEXT COLLATE NOCASE,
    dsCfop                  TEXT COLLATE NOCASE,
    dsCodTotalizadorParcial TEXT COLLATE NOCASE,
    dsIndicadorCancelamento TEXT COLLATE NOCASE,
    vlPis                   REAL,
    vlCofins                REAL,
    CST_PIS                 TEXT COLLATE NOCASE,
    Aliquota_PIS            REAL,
    cst_cofins              TEXT COLLATE NOCASE,
    Aliquota_COFINS         REAL
);
CREATE INDEX IF NOT EXISTS ix_ReducaoZ_R5 ON ReducaoZ_R5 (nrFabricacao, dtMovimento);
CREATE INDEX IF NOT EXISTS ix_ReducaoZ_R5_dtMovimento ON ReducaoZ_R5 (dtMovimento);

-- The company's code in the Domínio accounting software and its default ledger accounts, one row per kind
-- (1 paid bills, 2 interest, 3 fine: tipo 'D'; 4 cash, 5 discounts: tipo 'C'); rewritten whole at every save
CREATE TABLE IF NOT EXISTS tb_contas_Dominio (
    tipo                TEXT COLLATE NOCASE,
    codigoLoja          TEXT COLLATE NOCASE,
    identificador       INTEGER,
    conta               TEXT COLLATE NOCASE,
    descricao           TEXT
);

-- States, with the company's registration as a substitute taxpayer in each
CREATE TABLE IF NOT EXISTS Estado (
    dsUF                           TEXT COLLATE NOCASE PRIMARY KEY,
    nmEstado                       TEXT,
    dsInscriEstadContribSubstituto TEXT COLLATE NOCASE
);

-- What the retail system wrote while it took each purchase note in (read only here)
CREATE TABLE IF NOT EXISTS logEntrada (
    dsLancamento        TEXT COLLATE NOCASE,
    cdPessoa            INTEGER,
    NatOp               TEXT COLLATE NOCASE,
    dsTexto             TEXT
);
CREATE INDEX IF NOT EXISTS ix_logEntrada_dsLancamento ON logEntrada (dsLancamento);
