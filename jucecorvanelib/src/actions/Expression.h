#pragma once

// The "expression" action of a GUI document: one value computed from parameters, signals,
// constants and other expressions, published on its signal "Result". Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/common/StringUtils.h"
#include "basictools/math/expression/ConstantsTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterControllerGenerator;
using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::IViewControlled;
using DeclarativeUI::SShared;

/// The type of an expression's result and of its value arguments.
enum ExpressionType : std::int32_t
{
    e_expression_bool = 0,
    e_expression_int = 1,
    e_expression_double = 2,
    e_expression_string = 3
};

/// "bool", "int", "double" or "string" exactly; anything else throws "[Expression] Invalid type <word>".
ExpressionType ParseExpressionType(std::string_view word);

/// An argument read from a parameter.
struct ParamArgument
{
    enum Kind : std::int32_t
    {
        kNormVal = 0,
        kMappedVal = 1,
        kDataVal = 2
    };
    /// The parameter id while the element is read, then its index in the controller list.
    std::int32_t paramIndex = -1;
    std::int32_t kind = kNormVal;
};

/// An argument given in the document or pushed into the expression's slots.
struct ValueArgument
{
    double value = 0.0; ///< the value of a non-string argument
    std::string text;   ///< the value of a string argument
    std::string src;    ///< the component or action whose signal feeds it
    std::string signal; ///< that signal's name
    ExpressionType type = e_expression_int;
};

/// A variable fed by the results of another expression.
struct ExpressionReference
{
    std::string expressionName;
    std::string argumentName;
};

class Expression;

/// An expression that receives this one's results under `argumentName` (not owned).
struct ExpressionDependent
{
    Expression* expression = nullptr;
    std::string argumentName;
};

/// The named values a formula reads: numbers for numeric expressions, texts for string ones.
struct ExpressionVariables
{
    /// The number, written "%f", becomes a text in string mode. True when the value changed;
    /// NaN on either side never counts as a change.
    bool SetDouble(const std::string& name, double value);
    /// The decimal text in string mode, else SetDouble.
    bool SetInt(const std::string& name, int value);
    /// True when the text changed.
    bool SetString(const std::string& name, const std::string& text);

    bool stringMode = false;
    ConstantsTable numbers;
    StringConstants texts;
};

class Expression : public DeclarativeUI::Signals,
                   public DeclarativeUI::Slots,
                   public ISmartComponentListener,
                   public IViewControlled
{
public:
    using ParamArguments = std::unordered_map<std::string, ParamArgument>;
    using ValueArguments = std::unordered_map<std::string, ValueArgument>;

    /// Reads an "expression" element and returns the new expression, owned by the caller.
    /// Faults of the element throw CException.
    static Expression* Create(const XmlNode* node, const std::string& name, SShared& shared);

    /// Takes over the argument collections; registers every signal and slot and connects the
    /// argument sources that exist already. Evaluates nothing.
    Expression(const std::string& name, IParameterControllerGenerator* generator, std::string text,
               ExpressionType type, ParamArguments paramArguments, ValueArguments valueArguments,
               std::vector<ExpressionReference> references, SShared& shared);
    ~Expression() override;

    /// Computes the value, emits "Result" and pushes it into the dependents. Faults are logged,
    /// never thrown; a re-entered evaluation (a cycle of references) stops with a log line.
    void Evaluate();
    /// Evaluate when the expression evaluates on change.
    void EvaluateIfOnChange();
    /// The variables of the parameter arguments bound to `paramId` take its current value.
    void UpdateParamArguments(std::int32_t paramId);
    /// A bound parameter changed.
    void UpdateViewFromModel(std::int32_t paramId) override;
    /// Parameter values, references, pending sources, then the first evaluation.
    void onAllGUILoaded() override;
    /// Connects the argument sources: the value arguments (first pass, unknown sources wait),
    /// or those still waiting (second pass, unknown sources throw).
    void CreateSignalConnection(bool secondPass);

    const std::string& GetText() const noexcept { return mText; }
    ExpressionType GetType() const noexcept { return mType; }
    bool GetEvaluateOnChange() const noexcept { return mEvaluateOnChange; }
    void SetEvaluateOnChange(bool evaluate) noexcept { mEvaluateOnChange = evaluate; }
    const ExpressionVariables& GetVariables() const noexcept { return mVariables; }
    const ValueArguments& GetPendingConnections() const noexcept { return mPendingConnections; }

private:
    void RegisterArgumentSlots(const std::string& name);

    std::string mText;
    ExpressionType mType;
    bool mEvaluateOnChange = true;
    ParamArguments mParamArguments;
    ValueArguments mValueArguments;
    ValueArguments mPendingConnections;
    ExpressionVariables mVariables;
    boost::signals2::signal<void(int)> mResultIntSignal;
    boost::signals2::signal<void(double)> mResultDoubleSignal;
    boost::signals2::signal<void(const std::string&)> mResultStringSignal;
    std::vector<ExpressionReference> mReferences;
    SShared* mShared = nullptr;
    std::vector<ExpressionDependent> mDependents;
    /// Set while Evaluate runs: a cycle of references would otherwise recurse without end.
    bool mEvaluating = false;
    /// The expressions whose dependents list this one: whichever of two linked expressions is
    /// destroyed first unlinks the pair, so no result is pushed into a destroyed expression.
    std::vector<Expression*> mReferencedExpressions;
};

} // namespace Corvane::JuceCorvaneLib
