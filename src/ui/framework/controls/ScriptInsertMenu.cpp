#include "ui/framework/controls/ScriptInsertMenu.h"

#include <QMenu>
#include <QStringList>

#include "ui/framework/menus/MenuUtil.h"

// One line per submenu: its path (texts joined by " > "), then its items, each after a tab; an empty
// item is a separator and a leading "|" marks an item that begins a new column.
const char* const g_pszScriptInsertMenu = R"TABLE(
&Operators > &Arithmetic	+		*	/	% { mod }		&& { bitwise and }	| { bitwise or }	^ { bitwise xor }	<< { left shift }	>> { right shift }	>>> { unsigned right shift }		++ { increment }	-- { decrement }		plus { add numbers }	add { concat strings }
&Operators > &Comparison	< { less than }	<= {less than or equal to }	> { greater than }	>= { greater than or equal to }		lt { for strings }	le { for strings }	gt { for strings }	ge { for strings }
&Operators > &Equality	== { equal to }	!= { not equal to }		eq { for strings }	ne { for strings }
&Operators > &Logical	&&&& { and }	|| { or }	! { not }		{cond} ? {then} : {else}
&Operators > &Type	{value} instanceof {type}	{value} is {type}	{value} as {type}	typeof {value}
&Operators > &Variable	delete {variable}
&Operators > A&ssignment	=	+=	-=	*=	/=	%= { mod }		&&= { bitwise and }	|= { bitwise or }	^= { bitwise xor }	<<= { left shift }	>>= { right shift }	>>>= { unsigned right shift }
&Functions	eval({string})	variable({string})		Number({string})	String({number})	Boolean({number})		int({value})	parseInt({string})	parseFloat({string})		chr({ascii})	mbchr({ascii})	ord({string})	mbord({string})	length({string})	mblength({string})	substring({string},{from},{to})	|targetPath ({target})	getProperty({property})	getProperty({target},{property})		isNearThis()	isNearThis({r})	isNearThis({dx},{dy})	isNearTarget({target})	isNearTarget({target},{r})	isNearTarget({target},{dx},{dy})
&Math	Math.abs({number})	Math.sign({number})	Math.max({number},{number...})	Math.min({number},{number...})		Math.approach({number},{dest},{factor})	Math.clamp({number},{lo},{hi})		Math.ceil({number})	Math.floor({number})	Math.round({number})		Math.chance({percentage})	Math.random()	Math.randomInt({max})	Math.randomRange({lo},{hi})		Math.exp({number})	Math.log({number})	Math.log10({number})	Math.pow({base},{power})	Math.sqrt({number})		Math.distance({x1},{y1},{x2},{y2})	Math.distanceSq({x1},{y1},{x2},{y2})	|Math.degrees({radians})	Math.radians({degrees})		Math.sin({radians})	Math.sindeg({degrees})	Math.cos({radians})	Math.cosdeg({degrees})	Math.tan({radians})	Math.tandeg({degrees})		Math.asin({number})	Math.asindeg({number})	Math.acos({number})	Math.acosdeg({number})	Math.atan({number})	Math.atandeg({number})	Math.atan2({y},{x})	Math.atan2deg({y},{x})
O&bject > &String	{string}.charAt({position})	{string}.charCodeAt({position})	{string}.concat({string...})	{string}.indexOf({substring})	{string}.indexOf({substring},{start})	{string}.lastIndexOf({substring})	{string}.lastIndexOf({substring},{start})	{string}.slice({start},{end})	{string}.substr({start})	{string}.substr({start},{length})	{string}.toLowerCase()	{string}.toUpperCase()	{string}.trim()	{string}.trimLeft()	{string}.trimRight()		{string}.split()	{string}.split({sep})	{string}.split({sep},{limit})		{string}.length		String.fromCharCode({ascii...})
O&bject > &Array	{array}.concat({array...})	{array}.join()	{array}.join({sep})	{array}.push({value...})	{array}.pop()	{array}.unshift({value...})	{array}.shift()	{array}.slice({start})	{array}.slice({start},{end})	{array}.sort()	{array}.sorton({field})	{array}.splice({start},{deletecount})	{array}.splice({start},{deletecount},{value...})	{array}.reverse()		{array}.length
O&bject > &Date	{date}.getDate()	{date}.getDay()	{date}.getFullYear()	{date}.getHours()	{date}.getMilliseconds()	{date}.getMinutes()	{date}.getMonth()	{date}.getSeconds()	{date}.getYear()		{date}.getUTCDate()	{date}.getUTCDay()	{date}.getUTCFullYear()	{date}.getUTCHours()	{date}.getUTCMilliseconds()	{date}.getUTCMinutes()	{date}.getUTCMonth()	{date}.getUTCSeconds()	|{date}.setDate({date})	{date}.setFullYear({year})	{date}.setFullYear({year},{month})	{date}.setFullYear({year},{month},{day})	{date}.setHours({hours})	{date}.setMilliseconds({milliseconds})	{date}.setMinutes({minutes})	{date}.setMonth({month} [ , {day} ])	{date}.setSeconds({seconds})	{date}.setYear({year})		{date}.setUTCDate({date})	{date}.setUTCFullYear({year})	{date}.setUTCFullYear({year},{month})	{date}.setUTCFullYear({year},{month},{day})	{date}.setUTCHours({hours})	{date}.setUTCMilliseconds({milliseconds})	{date}.setUTCMinutes({minutes})	{date}.setUTCMonth({month} [ , {day} ])	{date}.setUTCSeconds({seconds})	|{date}.getTime()	{date}.setTime({time})	{date}.getTimezoneOffset()		{date}.toString()
O&bject > &Key	Key.isDown({keycode}>)	Key.isToggled({keycode})	Key.getCode()	Key.getAscii()
O&bject > &Stage	Stage.width	Stage.height	Stage.scaleMode	Stage.align
O&bject > &Timer	Timer.ticks()
O&bject > Target &Object > &Movie Control	{targetobject}.play()	{targetobject}.stop()
O&bject > Target &Object > &Movie Control > gotoAnd&Play	{targetobject}.gotoAndPlay({frame})		{targetobject}.nextFrameAndPlay()	{targetobject}.prevFrameAndPlay()	{targetobject}.skipFrameAndPlay({offset})
O&bject > Target &Object > &Movie Control > gotoAnd&Stop	{targetobject}.gotoAndStop({frame})		{targetobject}.nextFrameAndStop()	{targetobject}.prevFrameAndStop()	{targetobject}.skipFrameAndStop({offset})
O&bject > Target &Object > &Movie Control > &Load/unload	{targetobject}.loadMovie({url})	{targetobject}.loadMovie({url},'GET')	{targetobject}.loadMovie({url},'POST')	{targetobject}.loadMovieNum({url},{levelnum})	{targetobject}.loadMovieNum({url},{levelnum},'GET')	{targetobject}.loadMovieNum({url},{levelnum},'POST')	{targetobject}.loadMovieTarget({url},{target})	{targetobject}.loadMovieTarget({url},{target},'GET')	{targetobject}.loadMovieTarget({url},{target},'POST')		{targetobject}.loadVariables({url})	{targetobject}.loadVariables({url},'GET')	{targetobject}.loadVariables({url},'POST')	{targetobject}.loadVariablesNum({url},{levelnum})	{targetobject}.loadVariablesNum({url},{levelnum},'GET')	{targetobject}.loadVariablesNum({url},{levelnum},'POST')	{targetobject}.loadVariablesTarget({url},{target})	{targetobject}.loadVariablesTarget({url},{target},'GET')	{targetobject}.loadVariablesTarget({url},{target},'POST')		{targetobject}.unloadMovie()		{targetobject}.getBytesLoaded()	{targetobject}.getBytesTotal()	{targetobject}.percentLoaded()	{targetobject}.getPercentLoaded()	{targetobject}.frameLoaded({framenumber})
O&bject > Target &Object > Mouse &Dragging	{targetobject}.startDragLocked()	{targetobject}.startDragUnlocked()	{targetobject}.startDragLocked({l},{r},{t},{b})	{targetobject}.startDragUnlocked({l},{r},{t},{b})	{targetobject}.startDragOptionalLock({lock})	{targetobject}.startDragOptionalLock({lock},{l},{r},{t},{b})		{targetobject}.stopDrag()
O&bject > Target &Object > D&ynamic objects	{targetobject}.createEmptyMovieClip({newname},{depth})	{targetobject}.duplicateMovieClip({newname},{depth} [,{initobject} ])	{targetobject}.removeMovieClip()
O&bject > Target &Object > &Hit Testing	{targetobject}.hitTest({target})	{targetobject}.hitTest({x},{y},{shapeflag})		{targetobject}.getBounds({target})		{targetobject}.isNearThis()	{targetobject}.isNearThis({radius})	{targetobject}.isNearThis({dx},{dy})	{targetobject}.isNearTarget({targetobject})	{targetobject}.isNearTarget({targetobject},{radius})	{targetobject}.isNearTarget({targetobject},{dx},{dy})
O&bject > Target &Object > &Browser/Network	{targetobject}.getURL({url})	{targetobject}.getURL({url},{window})	{targetobject}.getURL({url},{window},'GET')	{targetobject}.getURL({url},{window},'POST')	{targetobject}.getURLGet({url})	{targetobject}.getURLGet({url},{window})	{targetobject}.getURLPost({url})	{targetobject}.getURLPost({url},{window})
O&bject > Target &Object > P&rinting	{targetobject}.print()	{targetobject}.print('bmovie')	{targetobject}.print('bmax')	{targetobject}.print('bframe')	{targetobject}.printAsBitmap()	{targetobject}.printAsBitmap('bmovie')	{targetobject}.printAsBitmap('bmax')	{targetobject}.printAsBitmap('bframe')
O&bject > Target &Object > &Misc	{targetobject}.getProperty({_property})	{targetobject}.setProperty({_property},{value})	{targetobject}.set({varname},{value})		{targetobject}.call({frame})		{targetobject}.getDepth()	{targetobject}.swapDepths({depth})	{targetobject}.swapDepths({target})		{targetobject}.localToGlobal({point})	{targetobject}.globalToLocal({point})
O&bject > Target &Object > &Properties	_x	_y	_width	_height	_xscale	_yscale	_rotation	_alpha	_visible		_name	_target	_droptarget	_url		_currentframe	_totalframes	_framesloaded		_highquality	_soundbuftime	_focusrect		_xmouse	_ymouse	_quality
O&bject > Target &Object > &Properties > &Physics	_delta	_age
O&bject > Target &Object > &Properties > &Physics > &Velocity	_vx	_vy	_vxscale	_vyscale	_vrotation	_valpha
O&bject > Target &Object > &Properties > &Physics > &Acceleration	_ax	_ay	_axscale	_ayscale	_arotation	_aalpha
O&bject > Target &Object > &Properties > &Physics > &Friction	_fx	_fy	_fxscale	_fyscale	_frotation	_falpha
O&bject > Target &Object > &Properties > &Text	text	scroll	maxscroll
&Constants	true	false		Math.E	Math.PI	Math.LN10	Math.LN2	Math.LOG2E	Math.LOG10E	Math.SQRT2	Math.SQRT1_2		TAB	NEWLINE		null	undefined		$version
Special &Names	this	_root	_parent	_level{number}
)TABLE";

// Each path's submenus are made on first use.
void AddScriptInsertMenus(QMenu* pMenu)
{
    int nId = kFirstScriptInsertId;
    const QStringList aRows = QString::fromUtf8(g_pszScriptInsertMenu).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& strRow : aRows)
    {
        const QStringList aFields = strRow.split(u'\t');
        QMenu* pSub = pMenu;
        for (const QString& strTitle : aFields[0].split(QStringLiteral(" > ")))
        {
            QMenu* pFound = nullptr;
            for (QAction* pAction : pSub->actions())
            {
                if (pAction->menu() && pAction->text() == strTitle)
                {
                    pFound = pAction->menu();
                }
            }
            if (!pFound)
            {
                pFound = pSub->addMenu(strTitle);
            }
            pSub = pFound;
        }
        for (int i = 1; i < aFields.size(); ++i)
        {
            QString strItem = aFields[i];
            if (strItem.isEmpty())
            {
                pSub->addSeparator();
                continue;
            }
            if (strItem.startsWith(u'|'))
            {
                strItem.remove(0, 1);
            }
            AddMenuCommand(pSub, strItem, nId++);
        }
    }
}
