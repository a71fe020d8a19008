{
    // A class body: members with modifiers, accessors and static members.
    private var width:Number = 0;
    public var name:String;
    static var count:Number = 0;
    static function create():Object {
        return new Object();
    }
    function get area():Number {
        return width * width;
    }
    function set size(value:Number):Void {
        width = value;
    }
    public function describe():String {
        return name + " " + width;
    }
}
