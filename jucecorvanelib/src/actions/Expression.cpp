/*
 * Evaluates a formula from a GUI document and sends the result out as a signal. Create sorts the
 * element's attributes and children into parameter arguments, value arguments and references to
 * other expressions; the constructor then registers signals and slots and fills mVariables, the
 * name-to-value table the formula reads. Parameter changes, slot calls and results of referenced
 * expressions update that table and, if mEvaluateOnChange is set, lead to Evaluate, which emits
 * "Result" and passes the value to its dependents. References and signal sources that may not
 * exist during construction are resolved in onAllGUILoaded, which therefore has to run after the
 * whole document is built.
 */
#include "jucecorvanelib/src/actions/Expression.h"

#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterController;
using DeclarativeUI::SignalConnector;

namespace
{

constexpr const char* kSourceFile = "jucecorvanelib/src/actions/Expression";

[[noreturn]] void Fail(const std::string& message, const char* location, int line)
{
    throw CException(message, location, line);
}

/// The parameter or expression name of a form such as "normVal(" in `value`: from just after
/// the opening to the next ")". False when the form or its ")" is missing.
bool FindForm(std::string_view value, std::string_view form, std::string& inner)
{
    // The form may start anywhere and text around it is ignored. In "normVal(Cutoff)" the name
    // starts at 8, the ")" is at 14, and the 6 characters between them are the name. The first ")"
    // ends it, so a name cannot contain one.
    const std::size_t open = value.find(form);
    if (open == std::string_view::npos)
        return false;
    const std::size_t start = open + form.size();
    const std::size_t close = value.find(')', start);
    if (close == std::string_view::npos)
        return false;
    inner.assign(value.substr(start, close - start));
    return true;
}

bool IsReservedAttribute(std::string_view name) noexcept
{
    // Any attribute not listed here becomes an argument of the formula. A new setting of the
    // element has to be added, or its text would be read as an argument value.
    return name == "evaluate" || name == "type" || name == "evaluate-on-change" || name == "title" ||
           name == "dest" || name == "slot";
}

} // namespace

ExpressionType ParseExpressionType(std::string_view word)
{
    // The match is exact and case-sensitive; any other word throws.
    if (word == "bool")
        return e_expression_bool;
    if (word == "int")
        return e_expression_int;
    if (word == "double")
        return e_expression_double;
    if (word == "string")
        return e_expression_string;
    Fail("[Expression] Invalid type " + std::string(word), "Corvane::JuceCorvaneLib::Expression::Create",
         __LINE__);
}

// ---- Variables ----------------------------------------------------------------------------

bool ExpressionVariables::SetDouble(const std::string& name, double value)
{
    // A string expression keeps its numbers as text, so that the substitution in Evaluate finds
    // them in the same table as the strings.
    if (stringMode)
        return SetString(name, FormatFixed(value, 6));
    // Looking up a new name creates it with 0. Setting 0 on it therefore makes the name known to
    // the formula but reports no change.
    double& stored = numbers[name];
    // A false result tells the caller that no new evaluation is needed. A NaN is refused and the
    // earlier number stays.
    if (value == stored || std::isnan(value) || std::isnan(stored))
        return false;
    stored = value;
    return true;
}

bool ExpressionVariables::SetInt(const std::string& name, int value)
{
    // Formatted here and not through SetDouble, so that 3 becomes "3" without decimals.
    if (stringMode)
        return SetString(name, std::to_string(value));
    return SetDouble(name, static_cast<double>(value));
}

bool ExpressionVariables::SetString(const std::string& name, const std::string& text)
{
    // As with numbers, a new name starts empty, so setting an empty text adds the name and returns
    // false.
    std::string& stored = texts[name];
    if (stored == text)
        return false;
    stored = text;
    return true;
}

// ---- Reading ------------------------------------------------------------------------------

Expression* Expression::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    // The formula's own "${...}" references name its variables: only document constants expand.
    const XmlAttribute* formula = FindAttribute("evaluate", node, nullptr);
    XMLUtils::CheckRequiredAttribute(formula, "evaluate", {});
    const std::string text = shared.ExpandKnownConstants(AttributeText(formula));
    const ExpressionType type = ParseExpressionType(shared.GetRequiredAttribute("type", node, nullptr, {}));
    const bool stringExpression = type == e_expression_string;

    ParamArguments paramArguments;
    ValueArguments valueArguments;
    std::vector<ExpressionReference> references;

    for (const XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        const std::string argumentName(XmlName(attribute));
        if (IsReservedAttribute(argumentName))
            continue;
        const std::string_view raw = AttributeText(attribute);
        const std::string value = shared.ExpandConstants(raw);

        std::string inner;
        std::int32_t kind = -1;
        // The first matching form wins, in the order normVal, mappedVal, dataVal. dataVal is
        // recognised only in a string expression, because it delivers text.
        if (FindForm(value, "normVal(", inner))
            kind = ParamArgument::kNormVal;
        else if (FindForm(value, "mappedVal(", inner))
            kind = ParamArgument::kMappedVal;
        else if (stringExpression && FindForm(value, "dataVal(", inner))
            kind = ParamArgument::kDataVal;

        if (kind >= 0)
        {
            bool internal = false;
            // Without a resolver each parameter counts as unknown, and creation fails just as it
            // does for a wrong name.
            const std::int32_t id =
                shared.mParamIdResolver ? shared.mParamIdResolver(name, inner, internal) : -1;
            if (id == -1)
                Fail("[Expression] Unknown parameter in attribute" + value,
                     "Corvane::JuceCorvaneLib::Expression::Create", __LINE__);
            paramArguments[argumentName] = ParamArgument{id, kind};
        }
        else if (FindForm(value, "exprVal(", inner))
        {
            // Only the name is kept here; the other expression may not have been created yet and
            // is looked up in onAllGUILoaded.
            references.push_back(ExpressionReference{inner, argumentName});
        }
        else
        {
            if (valueArguments.count(argumentName) != 0)
                Fail("attribute " + argumentName + " is defined several times", kSourceFile, __LINE__);
            ValueArgument argument;
            if (stringExpression)
            {
                argument.type = e_expression_string;
                argument.text = value;
            }
            else
            {
                // The type matters only for choosing a slot when a signal is connected. The number
                // itself stays a double, so 0.5 is not cut to 0.
                argument.type = e_expression_int;
                // The raw text is evaluated with the numeric constants, not the expanded text that
                // was searched for the forms above.
                argument.value = ArithmeticExpression::Evaluate(raw, shared.mDoubleConstants);
            }
            valueArguments.emplace(argumentName, std::move(argument));
        }
    }

    shared.ForEachChild(
        node,
        [&](const XmlNode* child)
        {
            const std::string tag(XmlName(child));
            // Children go into the same map as the plain attributes, so this catches a tag that
            // repeats an attribute as well as one that repeats an earlier child.
            if (valueArguments.count(tag) != 0)
                Fail("Argument " + tag + " is already defined. Remove it from the standard value attributes",
                     kSourceFile, __LINE__);
            ValueArgument argument;
            const XmlAttribute* typeAttribute = FindAttribute("type", child, nullptr);
            // A child without a type follows the expression: text in a string expression,
            // otherwise int.
            argument.type = typeAttribute != nullptr
                                ? ParseExpressionType(shared.ExpandConstants(AttributeText(typeAttribute)))
                                : (stringExpression ? e_expression_string : e_expression_int);
            if (argument.type == e_expression_string)
                argument.text = shared.GetAttribute("default", child, nullptr, {});
            else
                argument.value = GetDoubleAttribute("default", child, nullptr, 0.0, shared.mDoubleConstants,
                                                    std::numeric_limits<double>::max());
            argument.src = shared.GetAttribute("src", child, nullptr, {});
            argument.signal = shared.GetAttribute("signal", child, nullptr, {});
            valueArguments.emplace(tag, std::move(argument));
        });

    // Owned here until the release at the end, so the expression is destroyed if the destination
    // below cannot be connected. The caller then takes ownership.
    auto expression = std::make_unique<Expression>(name, shared.mParameterControllerGenerator, text, type,
                                                   std::move(paramArguments), std::move(valueArguments),
                                                   std::move(references), shared);

    // Without the attribute the member keeps its initial value.
    if (FindAttribute("evaluate-on-change", node, nullptr) != nullptr)
        expression->mEvaluateOnChange = GetOptionalBoolAttribute("evaluate-on-change", node, nullptr, true);

    std::string slotText;
    std::string destination;
    // The connection has to wait for the constructor, which registers "Result". Its signature
    // depends on the type: int for bool and int, double for double, text for string.
    if (DeclarativeUI::Slots* slots = shared.ReadConnectorDestination(node, slotText, destination))
    {
        SignalConnector connector(expression.get(), slots);
        if (!connector.Connect("Result", slotText))
            Fail("Cannot connect expression (" + name + ") to slot " + slotText + " for component (" +
                     destination + ")",
                 kSourceFile, __LINE__);
    }
    return expression.release();
}

// ---- Construction -------------------------------------------------------------------------

namespace
{
std::vector<std::int32_t> ParamIdsOf(const Expression::ParamArguments& arguments)
{
    // One id per argument in the map's own order. Two arguments bound to the same parameter give
    // its id twice.
    std::vector<std::int32_t> ids;
    ids.reserve(arguments.size());
    for (const auto& entry : arguments)
        ids.push_back(entry.second.paramIndex);
    return ids;
}
} // namespace

// The base class is initialised before the members, so ParamIdsOf reads paramArguments before its
// contents are moved into mParamArguments.
Expression::Expression(const std::string& name, IParameterControllerGenerator* generator, std::string text,
                       ExpressionType type, ParamArguments paramArguments, ValueArguments valueArguments,
                       std::vector<ExpressionReference> references, SShared& shared)
    : ISmartComponentListener(name), IViewControlled(generator, ParamIdsOf(paramArguments), nullptr),
      mText(std::move(text)), mType(type), mParamArguments(std::move(paramArguments)),
      mValueArguments(std::move(valueArguments)), mReferences(std::move(references)), mShared(&shared)
{
    const bool stringExpression = mType == e_expression_string;
    mVariables.stringMode = stringExpression;

    switch (mType)
    {
    case e_expression_bool:
    case e_expression_int:
        RegisterSignal("Result", &mResultIntSignal);
        break;
    case e_expression_double:
        RegisterSignal("Result", &mResultDoubleSignal);
        break;
    case e_expression_string:
        RegisterSignal("Result", &mResultStringSignal);
        break;
    }

    for (auto& [argumentName, argument] : mParamArguments)
    {
        const std::int32_t id = argument.paramIndex;
        const bool isData = GetParameterControllerAt(GetParamIdxFromId(id)).IsData();
        // The kind in the document must agree with the parameter: dataVal needs a data parameter
        // and the other two forms need one that is not. Either mismatch throws during
        // construction.
        if (argument.kind == ParamArgument::kDataVal && !isData)
            Fail("[Expression] Parameter " + argumentName +
                     " has been defined as a data but is not actually a data.",
                 "Corvane::JuceCorvaneLib::Expression::Expression", __LINE__);
        if (argument.kind != ParamArgument::kDataVal && isData)
            Fail("[Expression] Parameter " + argumentName +
                     " has been not defined as a data but is actually a data.",
                 "Corvane::JuceCorvaneLib::Expression::Expression", __LINE__);
        // Up to here paramIndex held the parameter id; from now on it holds the position among the
        // bound parameters, as UpdateParamArguments expects.
        argument.paramIndex = GetParamIdxFromId(id);
    }

    // The constants go in first, so an argument with the same name as a constant replaces its
    // value for this expression.
    if (stringExpression)
        mVariables.texts = shared.mStringConstants;
    else
        mVariables.numbers = shared.mDoubleConstants;

    for (const auto& [argumentName, argument] : mValueArguments)
    {
        if (argument.type == e_expression_string)
            mVariables.SetString(argumentName, argument.text);
        else
            mVariables.SetDouble(argumentName, argument.value);
        RegisterArgumentSlots(argumentName);
    }

    // This slot evaluates whatever mEvaluateOnChange says, so an expression with that flag off can
    // still be triggered by a signal.
    RegisterSlot<void()>("Evaluate", [this] { Evaluate(); });

    // Gives each parameter argument an entry before its first real value arrives, so that the
    // formula already finds the name.
    for (const auto& entry : mParamArguments)
        mVariables.SetDouble(entry.first, 0.0);

    // Comes last because the connections look for the argument slots registered above.
    CreateSignalConnection(false);
}

Expression::~Expression()
{
    // Both directions are unlinked, since expressions hold plain pointers to each other and may be
    // destroyed in any order. All matching entries go, as one expression can refer to another
    // through several arguments.
    for (Expression* referenced : mReferencedExpressions)
        std::erase_if(referenced->mDependents,
                      [this](const ExpressionDependent& dependent) { return dependent.expression == this; });
    for (const ExpressionDependent& dependent : mDependents)
        std::erase(dependent.expression->mReferencedExpressions, this);
}

void Expression::RegisterArgumentSlots(const std::string& name)
{
    // Each slot copies the name, because the reference passed in need not outlive this call. A
    // value equal to the stored one stops here and causes no evaluation.
    RegisterSlot<void(int)>("SetInt_" + name,
                            [this, name](int value)
                            {
                                if (mVariables.SetInt(name, value))
                                    EvaluateIfOnChange();
                            });
    RegisterSlot<void(double)>("SetDouble_" + name,
                               [this, name](double value)
                               {
                                   if (mVariables.SetDouble(name, value))
                                       EvaluateIfOnChange();
                               });
    // Registered only for a string expression, since a numeric formula reads the number table and
    // would not see the text.
    if (mType == e_expression_string)
        RegisterSlot<void(const std::string&)>("SetString_" + name,
                                               [this, name](const std::string& text)
                                               {
                                                   if (mVariables.SetString(name, text))
                                                       EvaluateIfOnChange();
                                               });
}

void Expression::CreateSignalConnection(bool secondPass)
{
    // The first pass only adds to the pending map, which it does not walk.
    const ValueArguments& entries = secondPass ? mPendingConnections : mValueArguments;
    for (const auto& [argumentName, argument] : entries)
    {
        // An argument without both a source and a signal keeps its default until something calls
        // its slots directly.
        if (argument.src.empty() || argument.signal.empty())
            continue;

        bool found = false;
        DeclarativeUI::Signals* source = nullptr;
        // Components are searched before actions, so a component hides an action of the same name.
        if (const auto component = mShared->mComponents.find(argument.src);
            component != mShared->mComponents.end())
        {
            found = true;
            source = component->second;
        }
        else if (const auto action = mShared->mActions.find(argument.src); action != mShared->mActions.end())
        {
            found = true;
            source = dynamic_cast<DeclarativeUI::Signals*>(action->second);
        }

        if (!found)
        {
            // An unknown source is normal in the first pass, as it may be created later in the
            // document; in the second pass nothing more will come, so it is an error.
            if (secondPass)
                Fail("[Expression] no component nor action found under the name " + argument.src,
                     "Corvane::JuceCorvaneLib::Expression::CreateSignalConnection", __LINE__);
            mPendingConnections[argumentName] = argument;
            continue;
        }
        // Reached when the name exists but the object found has no signals, which the cast above
        // reports as null.
        if (source == nullptr)
            Fail("[Expression] Action  " + argument.src + " does not send signals",
                 "Corvane::JuceCorvaneLib::Expression::CreateSignalConnection", __LINE__);

        // A bool argument has no slot of its own: its integer slot takes the signal.
        std::string slotName;
        switch (argument.type)
        {
        case e_expression_bool:
        case e_expression_int:
            slotName = "SetInt_" + argumentName;
            break;
        case e_expression_double:
            slotName = "SetDouble_" + argumentName;
            break;
        case e_expression_string:
            slotName = "SetString_" + argumentName;
            break;
        }
        SignalConnector connector(source, this);
        if (!connector.Connect(argument.signal, slotName))
            Fail("[Expression] Cannot connect signal " + argument.signal + " from source " + argument.src,
                 "Corvane::JuceCorvaneLib::Expression::CreateSignalConnection", __LINE__);
    }
}

// ---- Evaluation ---------------------------------------------------------------------------

void Expression::Evaluate()
{
    // Dependents are evaluated from inside this call, so a cycle comes back here: if A feeds B and
    // B feeds A, the second entry into A is logged and stops the recursion.
    if (mEvaluating)
    {
        CLOG("gui", CLog::kError, "[Expression]", GetListenerName(), "Failed to evaluate expression ", mText,
             ". Error returned: reference cycle");
        return;
    }
    mEvaluating = true;
    // Clears the flag on each way out, including the early return for strings and an exception. If
    // it stayed set, later evaluations would be reported as cycles.
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{mEvaluating};

    try
    {
        if (mType == e_expression_string)
        {
            const std::string result = ReplaceConstantsInString(mText, mVariables.texts);
            // The signal goes out before the dependents are updated, so its receivers run first.
            mResultStringSignal(result);
            for (const ExpressionDependent& dependent : mDependents)
                if (dependent.expression->mVariables.SetString(dependent.argumentName, result))
                    dependent.expression->EvaluateIfOnChange();
            return;
        }

        const double value = ArithmeticExpression::Evaluate(mText, mVariables.numbers);
        const std::int32_t truncated = TruncateToInt32OrIndefinite(value);
        switch (mType)
        {
        case e_expression_bool:
            // Anything above zero is true: 0.2 gives 1, while 0, -1 and NaN give 0.
            mResultIntSignal(value > 0.0 ? 1 : 0);
            break;
        case e_expression_int:
            mResultIntSignal(truncated);
            break;
        default:
            mResultDoubleSignal(value);
            break;
        }
        for (const ExpressionDependent& dependent : mDependents)
        {
            ExpressionVariables& variables = dependent.expression->mVariables;
            // A double result is passed on in full, other types as the truncated integer: an int
            // expression with 2.9 hands on 2. The receiver turns it into text if it is a string
            // expression.
            const bool changed = mType == e_expression_double
                                     ? variables.SetDouble(dependent.argumentName, value)
                                     : variables.SetInt(dependent.argumentName, truncated);
            // Runs the dependent at once, with its own dependents, before the loop reaches the
            // next one. An unchanged value ends the chain here.
            if (changed)
                dependent.expression->EvaluateIfOnChange();
        }
    }
    catch (const std::exception& error)
    {
        // A failed formula is only logged, so the last good result stays with the receivers and
        // the dependents.
        CLOG("gui", CLog::kError, "[Expression]", GetListenerName(), "Failed to evaluate expression ", mText,
             ". Error returned: ", error.what());
    }
}

void Expression::EvaluateIfOnChange()
{
    if (mEvaluateOnChange)
        Evaluate();
}

void Expression::UpdateParamArguments(std::int32_t paramId)
{
    for (const auto& [argumentName, argument] : mParamArguments)
    {
        // The loop goes on after a match, because several arguments may use one parameter, for
        // example one normalized and one mapped.
        if (GetParamIdFromIdx(argument.paramIndex) != paramId)
            continue;
        const IParameterController& controller = GetParameterControllerAt(argument.paramIndex);
        switch (argument.kind)
        {
        case ParamArgument::kDataVal:
            mVariables.SetString(argumentName, controller.GetDataText());
            break;
        case ParamArgument::kNormVal:
            mVariables.SetDouble(argumentName, static_cast<double>(controller.GetNormalizedValue()));
            break;
        default:
            // The mapped form depends on the context: display text in a string expression, the
            // item index for a discrete parameter, and otherwise the normalized value converted to
            // the parameter's own range.
            if (mType == e_expression_string)
                mVariables.SetString(argumentName, controller.GetValueText());
            else if (controller.IsDiscrete())
                mVariables.SetInt(argumentName, controller.GetItemIndex());
            else
                mVariables.SetDouble(argumentName,
                                     static_cast<double>(controller.GetMapping().NormalizedToValue(
                                         controller.GetNormalizedValue())));
            break;
        }
    }
}

void Expression::UpdateViewFromModel(std::int32_t paramId)
{
    // Whether the stored value really changed is not checked, so each notification evaluates the
    // formula when mEvaluateOnChange is set.
    UpdateParamArguments(paramId);
    EvaluateIfOnChange();
}

void Expression::onAllGUILoaded()
{
    // The parameters are loaded first, so that evaluations caused by the references below no
    // longer work with the initial zeros.
    const int count = static_cast<int>(GetEntries().size());
    for (int index = 0; index < count; ++index)
        UpdateParamArguments(GetParamIdFromIdx(index));

    for (const ExpressionReference& reference : mReferences)
    {
        const auto found = mShared->mActions.find(reference.expressionName);
        if (found == mShared->mActions.end())
            Fail("[Expression] Expression " + reference.expressionName + " not found",
                 "Corvane::JuceCorvaneLib::Expression::onAllGUILoaded", __LINE__);
        auto* referenced = dynamic_cast<Expression*>(found->second);
        if (referenced == nullptr)
            Fail("[Expression] ISmartComponentListener " + reference.expressionName + " is not an expression",
                 "Corvane::JuceCorvaneLib::Expression::onAllGUILoaded", __LINE__);
        // Linked on both sides: mDependents carries results forward, and mReferencedExpressions
        // lets the destructor remove the entry again. Each call adds entries, so this method
        // expects to run once per expression.
        referenced->mDependents.push_back(ExpressionDependent{this, reference.argumentName});
        mReferencedExpressions.push_back(referenced);
        // Fetches the current result through the link just made. If the other expression has not
        // loaded its own parameters yet, it evaluates again at the end of its own onAllGUILoaded
        // and passes on the newer value.
        referenced->EvaluateIfOnChange();
    }

    CreateSignalConnection(true);
    // Needed even if no reference changed anything, so that "Result" is sent once with the loaded
    // values.
    EvaluateIfOnChange();
}

} // namespace Corvane::JuceCorvaneLib
