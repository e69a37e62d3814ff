/* The ActionScript 1 and 2 grammar. Every action builds a node, passes a value
   on, or opens and closes scopes, through the parser object P. */
%define api.pure full
%define api.prefix {as_yy}
%define api.token.prefix {TOK_}
%define api.value.type {lumivox::TSemValue}
%define parse.error simple
%parse-param {lumivox::TParser& P}
%lex-param {lumivox::TParser& P}

%code requires {
#include "ascompiler/sem_value.h"
namespace lumivox { class TParser; }
// The value is plain data: the parser may grow its stacks by copying bytes.
#define AS_YYSTYPE_IS_TRIVIAL 1
#define YYSTYPE_IS_TRIVIAL 1
}

%code {
#include "ascompiler/parser.h"
// Room for about ten thousand nested parser states; deeper input is refused.
#define YYMAXDEPTH 10000
// Grown stacks belong to the parser object, so an action that throws frees them.
#define YYMALLOC(Size) P.StackAlloc(Size)
#define YYFREE(Block) P.StackFree(Block)
static int as_yylex(AS_YYSTYPE* Value, lumivox::TParser& P);
static void as_yyerror(lumivox::TParser&, const char*) {}
using namespace lumivox;
}

%token BREAK 257 CASE 258 CATCH 259 CLASS 260 CONTINUE 261 DEFAULT 262 DELETE 263 DO 264
%token ELSE 265 EXTENDS 266 EVAL 267 FALSE_LIT 268 FINALLY 269 FOR 270 FUNCTION 271
%token FUNCTION_GET 272 FUNCTION_SET 273 IF 274 IFFRAMELOADED 275 IMPORT 276 IN 277
%token INTERFACE 278 IMPLEMENTS 279 KEYPRESS 280 NEW 281 NULL_LIT 282 ON 283 ONCLIPEVENT 284
%token PRIVATE 285 PUBLIC 286 RETURN 287 STATIC 288 SWITCH 289 TELLTARGET 290 THROW 291
%token TRUE_LIT 292 TRY 293 TYPEOF 294 UNDEFINED 295 VAR 296 VOID 297 WHILE 298 WITH 299
%token LISTING 300 BADNUMBER 301 STRING 302 IDENT 303 NUMBER 304 ASSIGNOP 305 SLASHPATH 306
%token NOT 307 OR 308 AND 309 BITOR 310 BITAND 311 BITXOR 312 EQ 313 LE 314 GE 315 NE 316
%token STRICTEQ 317 STRICTNE 318 INSTANCEOF 319 INC 320 DEC 321 SHL 322 SHR 323 USHR 324
%token SADD 325 SEQ 326 SNE 329 SGT 330 SGE 331 SLT 332 SLE 333

%left OR
%left AND
%left BITOR
%left BITXOR
%left BITAND
%left EQ NE STRICTEQ STRICTNE SEQ SNE SLT SGT SLE SGE
%left '<' '>' LE GE INSTANCEOF
%left SHL SHR USHR
%left '+' '-' SADD
%left '*' '/' '%'

%start script

%%

script: program                 { P.SetRoot($1.Node); }
  | %empty                      { P.SetEmptyRoot(); }
  ;
source_pos: %empty              { P.RecordPos($$); }
  ;
program_start: %empty           { P.PushProgramScope(); }
  ;
program: program_start program_item { $$.Node = P.NewProgram($2.Node); }
  | program program_item        { $$.Node = P.Append<TProgramNode>($1.Node, $2.Node); }
  ;
/* A named function is a statement (see statement), so it may also stand in
   function bodies and blocks. */
program_item: statement         { $$ = $1; }
  | class_def                   { $$ = $1; }
  | interface_def               { $$ = $1; }
  | event_handler               { $$ = $1; }
  | import_statement            { $$ = $1; }
  ;
event_handler: source_pos ON '(' event_list ')' '{' program '}'
                                { $$.Node = P.EventHandler($1, $4.Node, $7.Node, ekButton); }
  | source_pos ONCLIPEVENT '(' event_list ')' '{' program '}'
                                { $$.Node = P.EventHandler($1, $4.Node, $7.Node, ekClip); }
  | source_pos ON '(' KEYPRESS STRING ')' '{' program '}'
                                { $$.Node = P.KeyPressHandler($1, $5.Id, $8.Node); }
  | source_pos ON '(' event_list ')' '{' empty_program '}'
                                { $$.Node = P.EventHandler($1, $4.Node, $7.Node, ekButton); }
  | source_pos ONCLIPEVENT '(' event_list ')' '{' empty_program '}'
                                { $$.Node = P.EventHandler($1, $4.Node, $7.Node, ekClip); }
  | source_pos ON '(' KEYPRESS STRING ')' '{' empty_program '}'
                                { $$.Node = P.KeyPressHandler($1, $5.Id, $8.Node); }
  ;
/* A handler with nothing in its body still has its own scope. */
empty_program: %empty           { $$.Node = P.EmptyProgram(); }
  ;
event: IDENT                    { $$.Node = P.Event($1.Id, -1); }
  | IDENT '(' STRING ')'        { $$.Node = P.Event($1.Id, $3.Id); }
  ;
event_list: event               { $$.Node = P.Make<TEventListNode>(static_cast<TPairNode*>($1.Node)); }
  | event_list ',' event        { $$.Node = P.Append<TEventListNode>($1.Node, static_cast<TPairNode*>($3.Node)); }
  ;
function_start: %empty         { P.BeginNamedFunction($$, $0.Id); }
  ;
function_def: FUNCTION IDENT function_start '(' param_list ')' type_opt function_body
                                { $$.Node = P.EndFunction($2.Id, $3, $5.Node, $7.Id, $8.Node, 0); }
  | FUNCTION_GET IDENT getter_start '(' ')' type_opt function_body
                                { $$.Node = P.EndFunction($2.Id, $3, nullptr, $6.Id, $7.Node, nfGetter); }
  | FUNCTION_SET IDENT setter_start '(' param ')' type_opt function_body
                                { $$.Node = P.EndFunction($2.Id, $3, P.ParamList($5.Node), $7.Id, $8.Node, nfSetter); }
  /* "function get (" is an ordinary function named get (and so for set). */
  | FUNCTION_GET word_start '(' param_list ')' type_opt function_body
                                { $$.Node = P.EndFunction($2.Id, $2, $4.Node, $6.Id, $7.Node, 0); }
  | FUNCTION_SET word_start '(' param_list ')' type_opt function_body
                                { $$.Node = P.EndFunction($2.Id, $2, $4.Node, $6.Id, $7.Node, 0); }
  ;
word_start: %empty              { P.BeginWordFunction($$, $0.Id); }
  ;
getter_start: %empty           { P.BeginNamedFunction($$, $0.Id); }
  ;
setter_start: %empty           { P.BeginNamedFunction($$, $0.Id); }
  ;
lambda_start: %empty           { P.BeginLambda($$); }
  ;
function_expr: FUNCTION lambda_start '(' param_list ')' type_opt function_body
                                { $$.Node = P.EndLambda($2, $4.Node, $6.Id, $7.Node); }
  ;
param_list: %empty              { $$.Node = P.ParamList(nullptr); }
  | param                       { $$.Node = P.ParamList($1.Node); }
  | param_list ',' param        { $$.Node = P.Append<TArgDeclListNode>($1.Node, static_cast<TArgDeclNode*>($3.Node)); }
  ;
param: IDENT type_opt           { $$.Node = P.Param($1.Id, $2.Id); }
  ;
type_opt: %empty                { $$.Id = 0; }
  | ':' IDENT                   { $$.Id = $2.Id; }
  ;
function_body: '{' statement_list '}' { $$.Node = $2.Node; }
  | '{' '}'                     { $$.Node = nullptr; }
  ;
statement: ';'                  { $$.Node = P.Make<TNullStmtNode>(); }
  | '{' statement_list '}'      { $$.Node = $2.Node; }
  | '{' '}'                     { $$.Node = P.Make<TNullStmtNode>(); }
  | expression_statement        { $$ = $1; }
  | var_statement               { $$ = $1; }
  | if_statement                { $$ = $1; }
  | switch_statement            { $$ = $1; }
  | if_frame_loaded             { $$ = $1; }
  | while_statement             { $$ = $1; }
  | do_statement                { $$ = $1; }
  | for_statement               { $$ = $1; }
  | break_statement             { $$ = $1; }
  | continue_statement          { $$ = $1; }
  | return_statement            { $$ = $1; }
  | with_statement              { $$ = $1; }
  | tell_target_statement       { $$ = $1; }
  | try_statement               { $$ = $1; }
  | throw_statement             { $$ = $1; }
  | LISTING                     { $$.Node = P.Listing($1.Listing); }
  | function_def                { $$ = $1; }
  ;
statement_list: statement       { $$.Node = P.Make<TStmtListNode>($1.Node); }
  | statement_list statement    { $$.Node = P.Append<TStmtListNode>($1.Node, $2.Node); }
  ;
statement_list_opt: %empty      { $$.Node = nullptr; }
  | statement_list              { $$ = $1; }
  ;
expression_statement: expression ';' { $1.Node->SetFlag(nfDiscarded); $$ = $1; }
  | lvalue '=' function_expr    { $$.Node = P.Assign($1.Node, aoAssign, $3.Node); $$.Node->SetFlag(nfDiscarded); }
  | lvalue '=' chained_function { $$.Node = P.Assign($1.Node, aoAssign, $3.Node); $$.Node->SetFlag(nfDiscarded); }
  ;
/* a.x = a.y = function () {} needs no ";" either. */
chained_function: lvalue '=' function_expr { $$.Node = P.Assign($1.Node, aoAssign, $3.Node); }
  | lvalue '=' chained_function { $$.Node = P.Assign($1.Node, aoAssign, $3.Node); }
  ;
lvalue: IDENT                   { $$.Node = P.NameLvalue($1.Id); }
  | STRING '.' IDENT            { $$.Node = P.MemberLvalue(P.Make<TStrNode>($1.Id), $3.Id); }
  | SLASHPATH                   { $$.Node = P.NameLvalue($1.Id); }
  | primary '.' IDENT           { $$.Node = P.MemberLvalue($1.Node, $3.Id); }
  | primary '[' expression ']'  { $$.Node = P.IndexLvalue($1.Node, $3.Node); }
  | EVAL '(' expression ')'     { $$.Node = P.EvalLvalue($3.Node); }
  ;
primary: lvalue                 { $$ = $1; }
  | array_literal               { $$ = $1; }
  | object_literal              { $$ = $1; }
  | call                        { $$ = $1; }
  | new_call                    { $$ = $1; }
  | '(' expression ')'          { $$ = $2; }
  ;
/* new takes the dotted name and the first argument list only, so that
   new Foo(1).bar() calls bar on the new object. */
new_call: NEW IDENT source_pos '(' arg_list ')'
                                { $$.Node = P.NewCall(P.Call(nullptr, $2.Id, $5.Node, $3)); }
  | NEW new_object '.' IDENT source_pos '(' arg_list ')'
                                { $$.Node = P.NewCall(P.Call($2.Node, $4.Id, $7.Node, $5)); }
  ;
new_object: IDENT               { $$.Node = P.NameLvalue($1.Id); }
  | new_object '.' IDENT        { $$.Node = P.MemberLvalue($1.Node, $3.Id); }
  ;
/* A call's place is where its "(" was read. */
call: IDENT '(' arg_list ')'    { $$.Node = P.Call(nullptr, $1.Id, $3.Node, $2); }
  | primary '.' IDENT '(' arg_list ')'
                                { $$.Node = P.Call($1.Node, $3.Id, $5.Node, $4); }
  | STRING '.' IDENT '(' arg_list ')'
                                { $$.Node = P.Call(P.Make<TStrNode>($1.Id), $3.Id, $5.Node, $4); }
  /* A computed callee: o[name](...), f()(...), (function () {})(...). */
  | primary '(' arg_list ')'    { $$.Node = P.ValueCall($1.Node, $3.Node, $2); }
  ;
postfix_expr: primary           { $$ = $1; }
  | NUMBER                      { $$.Node = P.Make<TNumberNode>($1.Number); }
  | STRING                      { $$.Node = P.Make<TStrNode>($1.Id); }
  | NULL_LIT                    { $$.Node = P.Make<TStrNode>(TStrNode::Null); }
  | UNDEFINED                   { $$.Node = P.Make<TStrNode>(TStrNode::Undefined); }
  | TRUE_LIT                    { $$.Node = P.Make<TStrNode>(TStrNode::True); }
  | FALSE_LIT                   { $$.Node = P.Make<TStrNode>(TStrNode::False); }
  | new_expr                    { $$ = $1; }
  | lvalue INC                  { $$.Node = P.Assign($1.Node, TOK_INC, nullptr); $$.Node->SetFlag(nfPostfix); }
  | lvalue DEC                  { $$.Node = P.Assign($1.Node, TOK_DEC, nullptr); $$.Node->SetFlag(nfPostfix); }
  ;
new_expr: NEW IDENT source_pos  { $$.Node = P.NewCall(P.Call(nullptr, $2.Id, P.Make<TExprListNode>(), $3)); }
  ;
unary_expr: postfix_expr        { $$ = $1; }
  | INC lvalue                  { $$.Node = P.Assign($2.Node, TOK_INC, nullptr); }
  | DEC lvalue                  { $$.Node = P.Assign($2.Node, TOK_DEC, nullptr); }
  | '-' unary_expr              { $$.Node = P.Make<TUnOpNode>('-', $2.Node); }
  | '+' unary_expr              { $$.Node = P.Make<TUnOpNode>('+', $2.Node); }
  | NOT unary_expr              { $$.Node = P.Make<TUnOpNode>(TOK_NOT, $2.Node); }
  | '~' unary_expr              { $$.Node = P.Make<TUnOpNode>('~', $2.Node); }
  | DELETE unary_expr           { $$.Node = P.Delete($2.Node); }
  | TYPEOF unary_expr           { $$.Node = P.Make<TUnOpNode>(TOK_TYPEOF, $2.Node); }
  | VOID unary_expr             { $$.Node = P.Make<TUnOpNode>(TOK_VOID, $2.Node); }
  ;
infix_expr: unary_expr          { $$ = $1; }
  | infix_expr '*' infix_expr   { $$.Node = P.Make<TBinOpNode>('*', $1.Node, $3.Node); }
  | infix_expr '/' infix_expr   { $$.Node = P.Make<TBinOpNode>('/', $1.Node, $3.Node); }
  | infix_expr '%' infix_expr   { $$.Node = P.Make<TBinOpNode>('%', $1.Node, $3.Node); }
  | infix_expr '+' infix_expr   { $$.Node = P.Make<TBinOpNode>('+', $1.Node, $3.Node); }
  | infix_expr SADD infix_expr  { $$.Node = P.Make<TBinOpNode>(TOK_SADD, $1.Node, $3.Node); }
  | infix_expr '-' infix_expr   { $$.Node = P.Make<TBinOpNode>('-', $1.Node, $3.Node); }
  | infix_expr EQ infix_expr    { $$.Node = P.Make<TBinOpNode>(TOK_EQ, $1.Node, $3.Node); }
  | infix_expr SEQ infix_expr   { $$.Node = P.Make<TBinOpNode>(TOK_SEQ, $1.Node, $3.Node); }
  | infix_expr NE infix_expr    { $$.Node = P.Make<TBinOpNode>(TOK_NE, $1.Node, $3.Node); }
  | infix_expr SNE infix_expr   { $$.Node = P.Make<TBinOpNode>(TOK_SNE, $1.Node, $3.Node); }
  | infix_expr STRICTEQ infix_expr { $$.Node = P.Make<TBinOpNode>(TOK_STRICTEQ, $1.Node, $3.Node); }
  | infix_expr STRICTNE infix_expr { $$.Node = P.Make<TBinOpNode>(TOK_STRICTNE, $1.Node, $3.Node); }
  | infix_expr '<' infix_expr   { $$.Node = P.Make<TBinOpNode>('<', $1.Node, $3.Node); }
  | infix_expr SLT infix_expr   { $$.Node = P.Make<TBinOpNode>(TOK_SLT, $1.Node, $3.Node); }
  | infix_expr '>' infix_expr   { $$.Node = P.Make<TBinOpNode>('<', $3.Node, $1.Node); }
  | infix_expr SGT infix_expr   { $$.Node = P.Make<TBinOpNode>(TOK_SLT, $3.Node, $1.Node); }
  | infix_expr GE infix_expr    { $$.Node = P.Make<TBinOpNode>(TOK_GE, $1.Node, $3.Node); }
  | infix_expr SGE infix_expr   { $$.Node = P.Make<TBinOpNode>(TOK_SGE, $1.Node, $3.Node); }
  | infix_expr LE infix_expr    { $$.Node = P.Make<TBinOpNode>(TOK_GE, $3.Node, $1.Node); }
  | infix_expr SLE infix_expr   { $$.Node = P.Make<TBinOpNode>(TOK_SGE, $3.Node, $1.Node); }
  | infix_expr AND infix_expr   { $$.Node = P.Make<TBinOpNode>(TOK_AND, $1.Node, $3.Node); }
  | infix_expr OR infix_expr    { $$.Node = P.Make<TBinOpNode>(TOK_OR, $1.Node, $3.Node); }
  | infix_expr SHL infix_expr   { $$.Node = P.Make<TBinOpNode>(TOK_SHL, $1.Node, $3.Node); }
  | infix_expr SHR infix_expr   { $$.Node = P.Make<TBinOpNode>(TOK_SHR, $1.Node, $3.Node); }
  | infix_expr USHR infix_expr  { $$.Node = P.Make<TBinOpNode>(TOK_USHR, $1.Node, $3.Node); }
  | infix_expr BITAND infix_expr { $$.Node = P.Make<TBinOpNode>(TOK_BITAND, $1.Node, $3.Node); }
  | infix_expr BITOR infix_expr { $$.Node = P.Make<TBinOpNode>(TOK_BITOR, $1.Node, $3.Node); }
  | infix_expr BITXOR infix_expr { $$.Node = P.Make<TBinOpNode>(TOK_BITXOR, $1.Node, $3.Node); }
  | infix_expr INSTANCEOF infix_expr { $$.Node = P.Make<TBinOpNode>(TOK_INSTANCEOF, $1.Node, $3.Node); }
  ;
conditional_expr: infix_expr    { $$ = $1; }
  | infix_expr '?' value_expr ':' value_expr { $$.Node = P.Make<TIfStmtNode>($1.Node, $3.Node, $5.Node); }
  ;
value_expr: assign_expr         { $$ = $1; }
  | function_expr               { $$ = $1; }
  ;
assign_expr: conditional_expr   { $$ = $1; }
  | lvalue ASSIGNOP assign_expr { $$.Node = P.Assign($1.Node, $2.Op, $3.Node); }
  | lvalue '=' assign_expr      { $$.Node = P.Assign($1.Node, aoAssign, $3.Node); }
  | lvalue '=' function_expr    { $$.Node = P.Assign($1.Node, aoAssign, $3.Node); }
  ;
/* A lone function expression is a one-item list too, so that a list may follow. */
expression: assign_expr         { $$.Node = P.CommaList($1.Node); }
  | function_expr               { $$.Node = P.CommaList($1.Node); }
  | expression ',' assign_expr  { $$.Node = P.Append<TExprListNode>($1.Node, $3.Node); }
  | expression ',' function_expr { $$.Node = P.Append<TExprListNode>($1.Node, $3.Node); }
  ;
/* Function expressions may be arguments and array items as well. */
arg_list: assign_expr           { $$.Node = P.Make<TExprListNode>($1.Node); }
  | function_expr               { $$.Node = P.Make<TExprListNode>($1.Node); }
  | arg_list ',' assign_expr    { $$.Node = P.Append<TExprListNode>($1.Node, $3.Node); }
  | arg_list ',' function_expr  { $$.Node = P.Append<TExprListNode>($1.Node, $3.Node); }
  | %empty                      { $$.Node = P.Make<TExprListNode>(); }
  ;
array_literal: '[' arg_list ']' { $2.Node->SetFlag(nfArrayLiteral); $$ = $2; }
  ;
object_literal: '{' field_list '}' { $2.Node->SetFlag(nfObjectLiteral); $$ = $2; }
  | '{' '}'                     { $$.Node = P.Make<TExprListNode>(); $$.Node->SetFlag(nfObjectLiteral); }
  ;
field_list: field               { $$.Node = P.AddField(nullptr, $1.Node); }
  | field_list ',' field        { $$.Node = P.AddField($1.Node, $3.Node); }
  ;
field: field_name ':' value_expr { $$.Node = P.Field($1.Id, $3.Node); }
  ;
field_name: IDENT               { $$ = $1; }
  | STRING                      { $$ = $1; }
  | NUMBER                      { $$.Id = P.NumberName($1.Number); }
  ;
var_statement: VAR var_decl_list ';' { $$ = $2; }
  | VAR IDENT type_opt '=' function_expr
                                { $$.Node = P.Make<TVarDeclListNode>(static_cast<TVarDeclNode*>(P.VarDecl($2.Id, $3.Id, $5.Node))); }
  ;
var_decl_list: var_decl         { $$.Node = P.Make<TVarDeclListNode>(static_cast<TVarDeclNode*>($1.Node)); }
  | var_decl_list ',' var_decl  { $$.Node = P.Append<TVarDeclListNode>($1.Node, static_cast<TVarDeclNode*>($3.Node)); }
  ;
var_decl: IDENT type_opt '=' assign_expr { $$.Node = P.VarDecl($1.Id, $2.Id, $4.Node); }
  | IDENT type_opt '=' function_expr { $$.Node = P.VarDecl($1.Id, $2.Id, $4.Node); }
  | IDENT type_opt              { $$.Node = P.VarDecl($1.Id, $2.Id, nullptr); }
  ;
if_statement: IF '(' expression ')' statement ELSE statement
                                { $$.Node = P.Make<TIfStmtNode>($3.Node, $5.Node, $7.Node); }
  | IF '(' expression ')' statement
                                { $$.Node = P.Make<TIfStmtNode>($3.Node, $5.Node, nullptr); }
  ;
switch_statement: SWITCH '(' expression ')' '{' case_list '}'
                                { $$.Node = P.Make<TSwitchStmtNode>($3.Node, static_cast<TSwitchCaseListNode*>($6.Node)); }
  | SWITCH '(' expression ')' '{' '}'
                                { $$.Node = P.Make<TSwitchStmtNode>($3.Node, nullptr); }
  ;
case_list: case_clause          { $$.Node = P.Make<TSwitchCaseListNode>(static_cast<TSwitchCaseNode*>($1.Node)); }
  | case_list case_clause       { $$.Node = P.Append<TSwitchCaseListNode>($1.Node, static_cast<TSwitchCaseNode*>($2.Node)); }
  ;
case_clause: CASE expression ':' statement_list_opt { $$.Node = P.Make<TSwitchCaseNode>($2.Node, $4.Node); }
  | DEFAULT ':' statement_list_opt { $$.Node = P.Make<TSwitchCaseNode>(nullptr, $3.Node); }
  ;
if_frame_loaded: IFFRAMELOADED '(' NUMBER ')' statement { $$.Node = P.WaitForFrame($3.Number, $5.Node); }
  ;
while_statement: WHILE '(' expression ')' statement { $$.Node = P.Make<TLoopStmtNode>($3.Node, $5.Node); }
  ;
do_statement: DO '{' statement_list_opt '}' WHILE '(' expression ')' ';'
                                { $$.Node = P.Make<TLoopStmtNode>($7.Node, $3.Node); $$.Node->SetFlag(nfDoWhile); }
  ;
for_statement: for_header statement
                                { static_cast<TLoopStmtNode*>($1.Node)->SetBody($2.Node); P.Check($1.Node); $$ = $1; }
  ;
for_header: FOR '(' for_init ';' for_cond ';' for_step ')'
                                { $$.Node = P.Make<TForStmtNode>($3.Node, $5.Node, $7.Node); }
  | FOR '(' VAR IDENT IN primary ')' { $$.Node = P.ForIn($4.Id, $6.Node); }
  | FOR '(' IDENT IN primary ')' { $$.Node = P.ForIn($3.Id, $5.Node); }
  ;
for_init: %empty                { $$.Node = nullptr; }
  | VAR var_decl_list           { $$ = $2; }
  | expression                  { $1.Node->SetFlag(nfDiscarded); $$ = $1; }
  ;
for_cond: %empty                { $$.Node = nullptr; }
  | expression                  { $$ = $1; }
  ;
for_step: %empty                { $$.Node = nullptr; }
  | expression                  { $1.Node->SetFlag(nfDiscarded); $$ = $1; }
  ;
break_statement: BREAK ';'      { $$.Node = P.Make<TBreakStmtNode>(); }
  ;
continue_statement: CONTINUE ';' { $$.Node = P.Make<TContinueStmtNode>(); }
  ;
return_statement: RETURN ';'    { $$.Node = P.Make<TReturnStmtNode>(nullptr); }
  | RETURN expression ';'       { $$.Node = P.Make<TReturnStmtNode>($2.Node); }
  ;
with_statement: WITH '(' expression ')' statement { $$.Node = P.With($3.Node, $5.Node); }
  ;
tell_target_statement: TELLTARGET '(' expression ')' statement { $$.Node = P.Make<TSetTargetNode>($3.Node, $5.Node); }
  ;
try_statement: TRY statement catch_clause finally_clause { $$.Node = P.Try($2.Node, $3.Node, &$4); }
  | TRY statement catch_clause  { $$.Node = P.Try($2.Node, $3.Node, nullptr); }
  | TRY statement finally_clause { $$.Node = P.Try($2.Node, nullptr, &$3); }
  ;
catch_clause: CATCH '(' IDENT type_opt ')' '{' statement_list_opt '}'
                                { $$.Node = P.Make<TCatchNode>($3.Id, $7.Node, $4.Id); }
  ;
finally_clause: FINALLY '{' statement_list_opt '}' { $$ = $3; }
  ;
throw_statement: THROW expression ';' { $$.Node = P.Make<TThrowStmtNode>($2.Node); }
  ;
class_start: %empty             { P.BeginClass($$, $-2.Node, $-1.Node, $0.Node); }
  ;
class_def: CLASS dotted_name extends_opt implements_opt class_start '{' class_body '}'
                                { $$.Node = P.EndClass($5, $2.Node, $3.Node, $4.Node, $7.Node); }
  ;
dotted_name: IDENT              { $$.Node = P.Make<TCompoundName>($1.Id); }
  | dotted_name '.' IDENT       { static_cast<TCompoundName*>($1.Node)->Add($3.Id); $$ = $1; }
  ;
extends_opt: %empty             { $$.Node = nullptr; }
  | EXTENDS dotted_name         { $$ = $2; }
  ;
implements_opt: %empty          { $$.Node = nullptr; }
  | IMPLEMENTS implements_list  { $$ = $2; }
  ;
implements_list: dotted_name    { $$.Node = P.Make<TClassImplListNode>(static_cast<TCompoundName*>($1.Node)); }
  | implements_list ',' dotted_name { $$.Node = P.Append<TClassImplListNode>($1.Node, static_cast<TCompoundName*>($3.Node)); }
  ;
class_body: %empty              { $$.Node = P.ClassBody(nullptr); }
  | class_body class_member     { static_cast<TClassBodyNode*>($1.Node)->AddMember($2.Node); P.Check($1.Node); $$ = $1; }
  | class_body ';'              { $$ = $1; }
  ;
class_member: member_var        { $$ = $1; }
  | member_function             { $$ = $1; }
  ;
member_var: var_statement       { $$ = $1; }
  | modifier_list var_statement { $$.Node = P.WithModifiers($1.Bits, $2.Node); }
  ;
member_function: function_def   { $$ = $1; }
  | modifier_list function_def  { $$.Node = P.WithModifiers($1.Bits, $2.Node); }
  ;
modifier: STATIC                { $$.Bits = 4; }
  | PUBLIC                      { $$.Bits = 8; }
  | PRIVATE                     { $$.Bits = 16; }
  ;
modifier_list: modifier         { $$ = $1; }
  | modifier_list modifier      { $$.Bits = $1.Bits | $2.Bits; }
  ;
import_statement: IMPORT dotted_name { $$.Node = P.Import($2.Node, false); }
  | IMPORT dotted_name '.' '*' ';' { $$.Node = P.Import($2.Node, true); }
  ;
interface_start: %empty         { P.BeginInterface($$, $-1.Node, $0.Node); }
  ;
interface_def: INTERFACE dotted_name interface_extends_opt interface_start '{' interface_body '}'
                                { $$.Node = P.EndInterface($4, $2.Node, $3.Node); }
  ;
interface_extends_opt: %empty   { $$.Node = nullptr; }
  | EXTENDS dotted_name         { $$ = $2; }
  ;
interface_body: %empty          { $$.Node = nullptr; }
  | interface_body interface_method { $$.Node = nullptr; }
  ;
interface_method: FUNCTION IDENT '(' param_list ')' type_opt ';' { $$.Node = nullptr; }
  ;

%%

static int as_yylex(AS_YYSTYPE* Value, lumivox::TParser& P) { return P.Lex(*Value); }
